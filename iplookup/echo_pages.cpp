#include "iplookup/echo_pages.h"

#include "iplookup/http_client.h"
#include "iplookup/text_between.h"

namespace rv {

// Page A and its frame are GBK; they are decoded before the markers are
// looked for, so a GBK trail byte is never taken for "]".
std::string FrameUrlOfPageA(std::string_view pageBytes) {
  return TextBetween(PageTextFromGbk(pageBytes), "<iframe src=#引号", "#引号");
}

PublicIp PublicIpOfPageAFrame(std::string_view frameBytes) {
  const std::string frame = PageTextFromGbk(frameBytes);
  PublicIp ip;
  ip.address = TextBetween(frame, "您的IP是：[", "]");
  if (!ip.address.empty()) ip.region = TextBetween(frame, "来自：", "</center>");
  return ip;
}

PublicIp PublicIpOfServiceB(std::string_view replyBytes) {
  const std::string text = PageTextFromUtf8(replyBytes);
  PublicIp ip;
  ip.address = TextBetween(text, "ip:'", "'");
  if (!ip.address.empty()) ip.region = TextBetween(text, "address:'", "'");
  return ip;
}

}  // namespace rv
