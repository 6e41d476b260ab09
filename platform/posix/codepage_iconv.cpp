// GBK conversions on the host, through iconv.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/gbk_bytes.h"

namespace rv {

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of a UTF-8 sequence iconv could not take: its lead and the
// continuation bytes really there, at most as many as the lead announces.
size_t Utf8BadLength(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  const size_t announced = c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t n = 1;
  while (n < announced && n < left && Continuation(p[n])) ++n;
  return n;
}

// Bytes of a GBK character iconv could not take: a cut character never
// swallows a quote or a "<" after it.
size_t GbkBadLength(const unsigned char* p, size_t left) {
  return GbkLeadByte(p[0]) && left >= 2 && GbkTrailByte(p[1]) ? 2 : 1;
}

// Converts with iconv, replacing each input sequence that cannot be
// converted by `replacement`; returns how many were replaced in *replaced.
std::string Convert(const char* to, const char* from, std::string_view in, const std::string& replacement,
                    size_t (*badLength)(const unsigned char*, size_t), size_t* replaced) {
  size_t count = 0;
  if (replaced) *replaced = 0;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[4096];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one character that cannot be taken or is cut short.
    const size_t skip = badLength(reinterpret_cast<const unsigned char*>(src), srcLeft);
    src += skip;
    srcLeft -= skip;
    out += replacement;
    ++count;
  }
  iconv_close(cd);
  if (replaced) *replaced = count;
  return out;
}

}  // namespace

std::string Utf8ToGbkBytes(std::string_view utf8, size_t* replaced) {
  return Convert("GBK", "UTF-8", utf8, "?", Utf8BadLength, replaced);
}

std::string GbkBytesToUtf8(std::string_view gbk) {
  return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD", GbkBadLength, nullptr);
}

}  // namespace rv
