// The GBK edge: a bad byte costs one replacement and never the ASCII after
// it, and the encoder counts what it had to replace.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace rv {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
  const char* in;
  std::string out;
};

TEST(GbkDecoder, ALoneLeadByteTakesOnlyATrailByteWithIt) {
  const std::string r = kReplacement;
  const Case cases[] = {
      {"\xB0\"x", r + "\"x"},       // below 0x40: a quote stays a quote
      {"\xB0<b>", r + "<b>"},
      {"\xB0\x7F" "a", r + "\x7F" "a"},  // 0x7F is never a trail byte
      {"\xB0", r},                  // cut at the end
      {"\xFF" "a", r + "a"},        // no lead byte at all
      {"\xB0\xA1", "啊"},
      {"a\xA1\x40", "a" + r},       // lead and trail that GBK leaves unassigned: one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(GbkBytesToUtf8(c.in), c.out);
  }
}

TEST(GbkEncoder, AMalformedSequenceSkipsOnlyTheContinuationBytesThatAreThere) {
  const Case cases[] = {
      {"\xC3" "A", "?A"},
      {"\xFFz", "?z"},
      {"\xE4\xB8z", "?z"},           // three-byte lead with one continuation
      {"\xF0\x9F\x98", "?"},         // cut at the end
      {"\x80\x80x", "??x"},          // stray continuation bytes: one each
      {"a\xF0\x9F\x98\x80" "b", "a?b"},  // a whole character GBK lacks: one "?"
      {"中文", "\xD6\xD0\xCE\xC4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Utf8ToGbkBytes(c.in), c.out);
  }
}

TEST(GbkEncoder, CountsEveryCharacterItReplaced) {
  size_t replaced = 99;
  EXPECT_EQ(Utf8ToGbkBytes("IP？1.2.3.4 地区", &replaced), Utf8ToGbkBytes("IP？1.2.3.4 地区"));
  EXPECT_EQ(replaced, 0u);
  // A "?" already in the text is no replacement.
  EXPECT_EQ(Utf8ToGbkBytes("a?\xF0\x9F\x98\x80\xE2\x82\xA9z\xC3", &replaced), "a???z?");
  EXPECT_EQ(replaced, 3u);
}

}  // namespace
}  // namespace rv
