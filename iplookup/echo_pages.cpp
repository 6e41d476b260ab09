#include "iplookup/echo_pages.h"

#include "iplookup/http_client.h"
#include "iplookup/text_between.h"

namespace rv {

namespace {

struct Markers {
  const char* addressStart;
  const char* addressEnd;
  const char* regionStart;
  const char* regionEnd;
};

// The region is looked for only when there is an address.
PublicIp Cut(const std::string& text, const Markers& m) {
  PublicIp ip;
  ip.address = TextBetween(text, m.addressStart, m.addressEnd);
  if (!ip.address.empty()) ip.region = TextBetween(text, m.regionStart, m.regionEnd);
  return ip;
}

}  // namespace

// Page A and its frame are GBK; they are decoded before the markers are
// looked for, so a GBK trail byte is never taken for "]".
std::string FrameUrlOfPageA(std::string_view pageBytes) {
  return TextBetween(PageTextFromGbk(pageBytes), "<iframe src=#引号", "#引号");
}

PublicIp PublicIpOfPageAFrame(std::string_view frameBytes) {
  return Cut(PageTextFromGbk(frameBytes), {"您的IP是：[", "]", "来自：", "</center>"});
}

PublicIp PublicIpOfServiceB(std::string_view replyBytes) {
  return Cut(PageTextFromUtf8(replyBytes), {"ip:'", "'", "address:'", "'"});
}

}  // namespace rv
