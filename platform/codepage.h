#pragma once
// Conversions between the program's UTF-8 texts and GBK (code page 936),
// done at the edges where files, records and pages are GBK.
#include <string>
#include <string_view>

namespace rv {

// Characters GBK cannot hold, and malformed sequences, become one "?" each;
// `replaced`, when given, receives how many.
std::string Utf8ToGbkBytes(std::string_view utf8, size_t* replaced = nullptr);
// Invalid sequences become U+FFFD.
std::string GbkBytesToUtf8(std::string_view gbk);

}  // namespace rv
