// GBK conversions on Windows, through the code-page calls.
#include <windows.h>

#include <string>

#include "platform/codepage.h"
#include "platform/gbk_bytes.h"

namespace rv {

namespace {

std::wstring ToWide(UINT codePage, std::string_view in) {
  if (in.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), w.data(), n);
  return w;
}

std::string FromWide(UINT codePage, const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

constexpr UINT kGbk = 936;

// One code point (a surrogate pair is one) in GBK; false when GBK lacks it.
bool CodePointToGbk(const wchar_t* at, int units, std::string* out) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, at, units, bytes, sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out->append(bytes, static_cast<size_t>(n));
  return true;
}

// Code point by code point, so that each character GBK lacks is one "?"
// and is counted (the whole-text call only says that some were).
std::string ToGbkCounting(const std::wstring& w, size_t* replaced) {
  std::string out;
  for (size_t i = 0; i < w.size();) {
    const int units = IS_HIGH_SURROGATE(w[i]) && i + 1 < w.size() && IS_LOW_SURROGATE(w[i + 1]) ? 2 : 1;
    if (!CodePointToGbk(&w[i], units, &out)) {
      out += '?';
      ++*replaced;
    }
    i += static_cast<size_t>(units);
  }
  return out;
}

}  // namespace

std::string Utf8ToGbkBytes(std::string_view utf8, size_t* replaced) {
  size_t count = 0;
  // Malformed UTF-8 arrives as U+FFFD, which GBK lacks: one "?" each.
  const std::wstring w = ToWide(CP_UTF8, utf8);
  std::string out;
  BOOL usedDefault = FALSE;
  if (!w.empty()) {
    const int len = static_cast<int>(w.size());
    int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), len, nullptr, 0, nullptr, &usedDefault);
    if (n > 0 && !usedDefault) {
      out.assign(static_cast<size_t>(n), '\0');
      WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), len, out.data(), n, nullptr, nullptr);
    } else {
      out = ToGbkCounting(w, &count);
    }
  }
  if (replaced) *replaced = count;
  return out;
}

// The code-page call takes a lone lead byte together with whatever byte
// follows, a quote or a "<" included; so the text is cut at each lead byte
// that has no trail byte after it, and that byte alone becomes U+FFFD.
std::string GbkBytesToUtf8(std::string_view gbk) {
  std::wstring w;
  size_t piece = 0, i = 0;
  while (i < gbk.size()) {
    if (!GbkLeadByte(static_cast<unsigned char>(gbk[i]))) {
      ++i;
      continue;
    }
    if (i + 1 < gbk.size() && GbkTrailByte(static_cast<unsigned char>(gbk[i + 1]))) {
      i += 2;
      continue;
    }
    w += ToWide(kGbk, gbk.substr(piece, i - piece));
    w += L'\xFFFD';
    piece = ++i;
  }
  w += ToWide(kGbk, gbk.substr(piece));
  return FromWide(CP_UTF8, w);
}

}  // namespace rv
