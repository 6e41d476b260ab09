#pragma once
// Columns of a server row in the two server list views: city, running status
// text, status code ("0": under maintenance), server address, speed.
namespace rv::ctl {

inline constexpr int kColumnCity = 0;
inline constexpr int kColumnStatusText = 1;
inline constexpr int kColumnStatus = 2;
inline constexpr int kColumnAddress = 3;
inline constexpr int kColumnSpeed = 4;

}  // namespace rv::ctl
