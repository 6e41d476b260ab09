// The GBK edge: a bad byte costs one replacement and never the ASCII after
// it, and the encoder counts what it had to replace.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/codepage_cases.h"

namespace rv {
namespace {

TEST(GbkDecoder, ALoneLeadByteTakesOnlyATrailByteWithIt) {
  for (const test::CodepageCase& c : test::kGbkLoneLeadCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(GbkBytesToUtf8(c.in), c.out);
  }
  // iconv's GBK has no character at 0xFF nor at 0xA1 0x40.
  EXPECT_EQ(GbkBytesToUtf8("\xFF" "a"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(GbkBytesToUtf8("a\xA1\x40"), "a\xEF\xBF\xBD");
}

TEST(GbkEncoder, AMalformedSequenceSkipsOnlyTheContinuationBytesThatAreThere) {
  for (const test::CodepageCase& c : test::kUtf8MalformedCases) {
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
