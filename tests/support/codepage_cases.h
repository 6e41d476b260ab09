#pragma once
// The GBK edge cases every build of the conversions must meet alike: a bad
// byte costs one replacement and never the ASCII after it.
#include <string>

namespace rv::test {

struct CodepageCase {
  const char* in;
  const char* out;
};

// GBK to UTF-8: a lone lead byte takes the next byte with it only when that
// can be a trail byte (0x40 to 0xFE, not 0x7F).
inline constexpr CodepageCase kGbkLoneLeadCases[] = {
    {"\xB0\"x", "\xEF\xBF\xBD\"x"},  // a quote stays a quote
    {"\xB0<b>", "\xEF\xBF\xBD<b>"},
    {"\xB0\x7F" "a", "\xEF\xBF\xBD\x7F" "a"},
    {"\xB0", "\xEF\xBF\xBD"},        // cut at the end
    {"\xB0\xA1", "啊"},
};

// UTF-8 to GBK: a malformed sequence skips only the continuation bytes
// that are there; a character GBK lacks is one "?".
inline constexpr CodepageCase kUtf8MalformedCases[] = {
    {"\xC3" "A", "?A"},
    {"\xFFz", "?z"},
    {"\xE4\xB8z", "?z"},          // three-byte lead with one continuation
    {"\xF0\x9F\x98", "?"},        // cut at the end
    {"\x80\x80x", "??x"},         // stray continuation bytes: one each
    {"a\xF0\x9F\x98\x80" "b", "a?b"},
    {"中文", "\xD6\xD0\xCE\xC4"},
};

}  // namespace rv::test
