// The sandbox provider's wire format: words survive any bytes, and a reply
// without its closing line is no reply.
#include <gtest/gtest.h>

#include "platform/sandbox/sandbox_wire.h"

namespace rv::sandbox_wire {
namespace {

// Line and ParseReply round-trip words that hold spaces, CJK text, percent signs, plus signs,
// ampersands and control characters, and "end\n" closes the reply.
TEST(SandboxWire, WordsOfAnyBytesSurviveALine) {
  const Words words = {"connection", "372752", "ip连接【客服QQ】拨号 1", "a%b+c&d=e\n\r\tf", ""};
  auto reply = ParseReply(Line(words) + "end\n");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->size(), 1u);
  // An empty word leaves no trace between the spaces.
  EXPECT_EQ(reply->front(), (Words{words[0], words[1], words[2], words[3]}));
}

// Only the raw closing text ends a reply. A line that Line builds from the word end, alone or
// beside others, comes back as data.
TEST(SandboxWire, ALineOfTheWordEndDoesNotCloseTheReply) {
  auto reply = ParseReply(Line({"entry", "end"}) + Line({"end"}) + Line({"more", "1"}) + "end\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (std::vector<Words>{{"entry", "end"}, {"end"}, {"more", "1"}}));
}

// The base's trailing slash and the path's leading slash join into one slash. Each value is
// percent-encoded as UTF-8 bytes, with space as %20 and & as %26, and no parameters means no
// question mark.
TEST(SandboxWire, UrlsCarryEncodedParameters) {
  EXPECT_EQ(Url("http://127.0.0.1:18780/", "/ras/dial", {{"entry", "拨号 1"}, {"user", "a&b"}}),
            "http://127.0.0.1:18780/ras/dial?entry=%E6%8B%A8%E5%8F%B7%201&user=a%26b");
  EXPECT_EQ(Url("http://h", "/ras/entries", {}), "http://h/ras/entries");
}

// Decode turns + into a space and %XX into its byte, taking hex digits in either case. A % without
// two hex digits after it is copied as it is.
TEST(SandboxWire, DecodeLeavesMalformedEscapesAsTheyAre) {
  EXPECT_EQ(Decode("a+b%20c%2"), "a b c%2");
  EXPECT_EQ(Decode("%zz%4"), "%zz%4");
  EXPECT_EQ(Decode("%e6%8b%a8"), "拨");
}

struct ReplyCase {
  const char* body;
  bool valid;
  size_t lines;
};

// A reply is valid only once a whole "end" line arrives. CR LF endings are accepted, an empty line
// counts as a line ("a", "", "b" make 3), and text after the closing line is dropped. An empty
// body, a missing or partial closing line, or an HTML page gives nullopt.
TEST(SandboxWire, AReplyIsOnlyWholeWithItsClosingLine) {
  const ReplyCase cases[] = {
      {"end\n", true, 0},
      {"result 0\nend\n", true, 1},
      {"result 0\r\nend\r\n", true, 1},
      {"a\n\nb\nend\nignored after end", true, 3},
      {"", false, 0},
      {"result 0\n", false, 0},
      {"result 0\nen", false, 0},
      {"<html>error</html>", false, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.body);
    auto reply = ParseReply(c.body);
    ASSERT_EQ(reply.has_value(), c.valid);
    if (reply) {
      EXPECT_EQ(reply->size(), c.lines);
    }
  }
  // The second argument caps the line count: ten lines against a cap of five reject the whole
  // reply rather than cutting it short.
  std::string many;
  for (int i = 0; i < 10; ++i) many += "x\n";
  EXPECT_FALSE(ParseReply(many + "end\n", 5));
}

// Only plain decimal digits up to UINT64_MAX are accepted. Empty text, a sign, a leading space,
// trailing text, a hex prefix and one past the maximum are all refused.
TEST(SandboxWire, NumbersAreDecimalAndBounded) {
  uint64_t v = 0;
  EXPECT_TRUE(ParseNumber("18446744073709551615", &v));
  EXPECT_EQ(v, UINT64_MAX);
  for (const char* bad : {"", "-1", "1x", " 1", "18446744073709551616", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseNumber(bad, &v));
  }
}

}  // namespace
}  // namespace rv::sandbox_wire
