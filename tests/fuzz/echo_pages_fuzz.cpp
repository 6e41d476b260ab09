// The public-address extraction of both echo services against any reply.
// First byte: the mode. Mode 0 reads the input as page A, its frame and
// service B's reply as they arrive: whatever comes back is valid UTF-8, no
// address holds its own end marker, and no region comes without an address.
// Mode 1 builds a frame page and a service-B reply around an address and a
// region taken from the input (split at the first zero byte) and checks that
// both come back exactly whenever the pages can carry them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iplookup/echo_pages.h"
#include "iplookup/http_client.h"
#include "platform/codepage.h"

namespace {

// Decoding the text as UTF-8 again changes nothing when it is well formed.
bool ValidUtf8(const std::string& text) { return rv::PageTextFromUtf8(text) == text; }

void CheckAnyReply(std::string_view bytes) {
  const std::string frameUrl = rv::FrameUrlOfPageA(bytes);
  if (!ValidUtf8(frameUrl) || frameUrl.find('"') != std::string::npos) std::abort();
  for (const rv::PublicIp& ip : {rv::PublicIpOfPageAFrame(bytes), rv::PublicIpOfServiceB(bytes)}) {
    if (!ValidUtf8(ip.address) || !ValidUtf8(ip.region)) std::abort();
    if (ip.address.empty() && !ip.region.empty()) std::abort();
  }
  const rv::PublicIp a = rv::PublicIpOfPageAFrame(bytes);
  if (a.address.find(']') != std::string::npos || a.region.find("</center>") != std::string::npos) std::abort();
  const rv::PublicIp b = rv::PublicIpOfServiceB(bytes);
  if (b.address.find('\'') != std::string::npos || b.region.find('\'') != std::string::npos) std::abort();
  if (b.address.size() > 3 * bytes.size() || b.region.size() > 3 * bytes.size()) std::abort();
}

void CheckBuiltReplies(std::string_view input) {
  const size_t zero = input.find('\0');
  const std::string address(input.substr(0, zero));
  const std::string region(zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1));
  if (address.empty() || !ValidUtf8(address) || !ValidUtf8(region)) return;

  // Page A's frame is GBK: only what GBK holds can be carried.
  size_t replaced = 0;
  const std::string gbkAddress = rv::Utf8ToGbkBytes(address, &replaced);
  size_t regionReplaced = 0;
  const std::string gbkRegion = rv::Utf8ToGbkBytes(region, &regionReplaced);
  const std::string head = rv::Utf8ToGbkBytes("<center>您的IP是：[");
  const std::string middle = rv::Utf8ToGbkBytes("] 来自：");
  if (replaced == 0 && regionReplaced == 0 && rv::GbkBytesToUtf8(gbkAddress) == address &&
      rv::GbkBytesToUtf8(gbkRegion) == region && address.find(']') == std::string::npos) {
    const std::string frame = head + gbkAddress + middle + gbkRegion + "</center>";
    const rv::PublicIp ip = rv::PublicIpOfPageAFrame(frame);
    if (ip.address != address) std::abort();
    // The region is the text after the first "来自：" up to the next "</center>".
    const std::string text = "<center>您的IP是：[" + address + "] 来自：" + region + "</center>";
    if (text.find("来自：") == text.find("] 来自：") + 2 && region.find("</center>") == std::string::npos &&
        ip.region != region)
      std::abort();
  }

  const std::string reply = "{ip:'" + address + "',address:'" + region + "'}";
  if (address.find('\'') == std::string::npos) {
    const rv::PublicIp ip = rv::PublicIpOfServiceB(reply);
    if (ip.address != address) std::abort();
    if (reply.find("address:'") == address.size() + 7 && region.find('\'') == std::string::npos &&
        ip.region != region)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1)
    CheckBuiltReplies(input);
  else
    CheckAnyReply(input);
  return 0;
}
