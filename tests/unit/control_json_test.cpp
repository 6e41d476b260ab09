// The control interface's JSON: what the strict parser takes and refuses
// (with the byte where it went wrong), and the writer's escapes.
#include <gtest/gtest.h>

#include "control/json.h"

namespace rv::json {
namespace {

TEST(ControlJson, TakesTheStandardGrammar) {
  const Parsed p = Parse(" {\"timeout_s\": 120, \"a\": [true, false, null, -0.5e+3, \"\\u00e9\\ud83d\\ude00\\n\"],"
                         " \"b\": {}, \"c\": []} ");
  ASSERT_TRUE(p.value) << p.error;
  EXPECT_EQ(p.value->Member("timeout_s")->Whole(), 120);
  const Value& a = *p.value->Member("a");
  ASSERT_EQ(a.items.size(), 5u);
  EXPECT_TRUE(a.items[0].flag);
  EXPECT_EQ(a.items[2].kind, Value::Kind::Null);
  // Numbers keep their source text. Only Whole() interprets them.
  EXPECT_EQ(a.items[3].text, "-0.5e+3");
  EXPECT_EQ(a.items[4].text, "\xC3\xA9\xF0\x9F\x98\x80\n");
  // UTF-8 written raw in a string passes through unchanged.
  EXPECT_EQ(Parse("\"\xE4\xB8\xAD\"").value->text, "\xE4\xB8\xAD");
}

TEST(ControlJson, RefusesWhatIsNotJson) {
  // The byte offset counts from 0 and points at the offending byte. In {"a":1,} byte 7 is the '}'.
  // "01" parses 0 and then stops at the extra '1', so leading zeros fail as trailing text. A
  // partial literal such as "tru" is reported at its start. A lone surrogate is reported at byte
  // 7, just after its six-character escape.
  const std::pair<std::string, std::string> cases[] = {
      {"", "malformed JSON at byte 0: expected a value, found the end"},
      {"{", "malformed JSON at byte 1: expected a member name in double quotes"},
      {"{\"a\":1,}", "malformed JSON at byte 7: expected a member name in double quotes"},
      {"[1,]", "malformed JSON at byte 3: expected a value"},
      {"{\"a\":1} x", "malformed JSON at byte 8: more text after the JSON value"},
      {"{'a':1}", "malformed JSON at byte 1: expected a member name in double quotes"},
      {"{\"a\" 1}", "malformed JSON at byte 5: expected ':' after a member name"},
      {"{\"a\":1,\"a\":2}", "malformed JSON at byte 10: the name \"a\" appears twice"},
      {"01", "malformed JSON at byte 1: more text after the JSON value"},
      {"1.", "malformed JSON at byte 2: expected digits after '.'"},
      {"1e", "malformed JSON at byte 2: expected digits in the exponent"},
      {"-", "malformed JSON at byte 1: expected a value"},
      {"tru", "malformed JSON at byte 0: expected a value"},
      {"\"a", "malformed JSON at byte 2: a string without its closing quote"},
      {"\"a\tb\"", "malformed JSON at byte 2: a control character in a string"},
      {"\"\\x\"", "malformed JSON at byte 2: unknown escape in a string"},
      {"\"\\u12\"", "malformed JSON at byte 3: expected four hex digits after \\u"},
      {"\"\\ud800\"", "malformed JSON at byte 7: a high surrogate without a low one"},
      {"\"\\udc00\"", "malformed JSON at byte 7: a low surrogate without a high one"},
      {"\"\xC0\xAF\"", "malformed JSON at byte 1: bytes that are not UTF-8"},
      {"\"\xED\xA0\x80\"", "malformed JSON at byte 1: bytes that are not UTF-8"},
      {"// c\n{}", "malformed JSON at byte 0: expected a value"},
      {std::string(33, '[') + std::string(33, ']'), "malformed JSON at byte 32: nested deeper than 32 levels"},
  };
  for (const auto& [text, error] : cases) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.value) << text;
    EXPECT_EQ(p.error, error) << text;
  }
  EXPECT_TRUE(Parse(std::string(32, '[') + std::string(32, ']')).value);
}

TEST(ControlJson, WholeNumbersOnly) {
  // Whole() only takes plain integer text that fits in int64. "120.0" and "1e2" are refused even
  // though their values are whole, and INT64_MAX + 1 overflows to nullopt.
  const std::pair<std::string, std::optional<int64_t>> cases[] = {
      {"120", 120}, {"-7", -7}, {"0", 0}, {"120.0", std::nullopt}, {"1e2", std::nullopt},
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt}, {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, whole] : cases) EXPECT_EQ(Parse(text).value->Whole(), whole) << text;
  // A string holding digits is not a number.
  EXPECT_EQ(Parse("\"120\"").value->Whole(), std::nullopt);
}

TEST(ControlJson, WritesEscapedUtf8) {
  EXPECT_EQ(Quote("a\"b\\c\n\r\t\x01\x7f"), "\"a\\\"b\\\\c\\n\\r\\t\\u0001\\u007f\"");
  EXPECT_EQ(Quote("\xE6\xB5\x99\xE6\xB1\x9F"), "\"\xE6\xB5\x99\xE6\xB1\x9F\"");
  EXPECT_EQ(Quote("x\xFFy\xC3"), "\"x\\ufffdy\\ufffd\"");
  // Members are joined with ", ". Add quotes strings but not integers or booleans, AddOrNull
  // writes null for nullopt, and AddRaw inserts the already-built Array text as it is.
  const std::string object = Object()
                                 .Add("s", "v")
                                 .Add("n", int64_t{-3})
                                 .Add("b", true)
                                 .AddOrNull("z", std::nullopt)
                                 .AddRaw("o", Array({"1", "{}"}))
                                 .Text();
  EXPECT_EQ(object, "{\"s\": \"v\", \"n\": -3, \"b\": true, \"z\": null, \"o\": [1, {}]}");
  // The writer's output is accepted by the strict parser.
  EXPECT_TRUE(Parse(object).value);
}

}  // namespace
}  // namespace rv::json
