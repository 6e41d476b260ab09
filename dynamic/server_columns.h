#pragma once
// Columns of a server row in the two server list views: city, running status
// text, status code ("0": under maintenance), server address, speed.
namespace rv::ctl {

inline constexpr int kColumnStatus = 2;
inline constexpr int kColumnAddress = 3;

}  // namespace rv::ctl
