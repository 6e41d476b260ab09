#pragma once
// What the two IP-echo services' replies say: the address and the region,
// cut out of the bytes as they arrive.
#include <string>
#include <string_view>

namespace rv {

struct PublicIp {
  std::string address;
  std::string region;
};

// Page A (GBK) names, in an iframe, the page that says the address.
std::string FrameUrlOfPageA(std::string_view pageBytes);
// The address and region on that frame's page (GBK); both empty when the
// page holds no address.
PublicIp PublicIpOfPageAFrame(std::string_view frameBytes);
// Service B's reply (UTF-8); both empty when it holds no address.
PublicIp PublicIpOfServiceB(std::string_view replyBytes);

}  // namespace rv
