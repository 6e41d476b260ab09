// The GBK (code page 936) conversions against any bytes, read both ways.
// GBK to UTF-8 always gives valid UTF-8, at most three bytes for every byte
// given; UTF-8 to GBK never grows the text, counts each "?" it puts in, and
// gives GBK that decodes without a replacement. What one side can hold
// comes back unchanged through the other, and GBK cut to any length keeps
// whole characters only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iplookup/http_client.h"
#include "platform/codepage.h"
#include "platform/ras_records.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool ValidUtf8(const std::string& text) { return rv::PageTextFromUtf8(text) == text; }

void FromGbk(std::string_view gbk) {
  const std::string utf8 = rv::GbkBytesToUtf8(gbk);
  if (!ValidUtf8(utf8) || utf8.size() > 3 * gbk.size()) std::abort();
  if (utf8.find(kReplacement) != std::string::npos) return;
  // Every byte was part of a character: the way back gives the same bytes.
  size_t replaced = 1;
  if (rv::Utf8ToGbkBytes(utf8, &replaced) != gbk || replaced != 0) std::abort();
  // A cut anywhere decodes to the start of the whole text, never to half a character.
  for (size_t max = 0; max <= gbk.size() && max < 64; ++max) {
    const std::string cut = rv::ras::CutGbk(gbk, max);
    if (cut.size() > max || cut.size() + 1 < std::min(max, gbk.size())) std::abort();
    const std::string decoded = rv::GbkBytesToUtf8(cut);
    if (utf8.compare(0, decoded.size(), decoded) != 0) std::abort();
  }
}

void FromUtf8(std::string_view utf8) {
  size_t replaced = 0;
  const std::string gbk = rv::Utf8ToGbkBytes(utf8, &replaced);
  if (gbk.size() > utf8.size()) std::abort();
  const auto marks = [](std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '?')); };
  if (marks(gbk) != marks(utf8) + replaced) std::abort();
  const std::string back = rv::GbkBytesToUtf8(gbk);
  if (back.find(kReplacement) != std::string::npos) std::abort();
  if (replaced == 0 && back != utf8) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FromGbk(bytes);
  FromUtf8(bytes);
  return 0;
}
