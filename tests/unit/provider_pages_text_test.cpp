// The pure pieces of the provider pages: the expiry date of the account
// query's reply, the version comparison and the account-query address.
#include <gtest/gtest.h>

#include <optional>

#include "dynamic/provider_pages.h"

namespace rv {
namespace {

// Seconds since 1970 shown in UTC+8. 0 gives 8 o'clock on 1 January 1970, and 16 * 3600 reaches
// midnight of 2 January, so only the date shows.
TEST(ExpiryCaption, TheEndInUtcPlus8WithOnlyTheTimePartsThatAreNotZero) {
  struct Case {
    int64_t seconds;
    const char* caption;
  };
  // The time runs from the hour down to the last part that is not zero, and zeros in between stay,
  // so 1 second gives 8时0分1秒.
  const Case cases[] = {
      {0, "1970年1月1日8时"},
      {3600, "1970年1月1日9时"},
      {1800, "1970年1月1日8时30分"},
      {1, "1970年1月1日8时0分1秒"},
      {16 * 3600, "1970年1月2日"},                    // midnight: the date alone
      {1700000000, "2023年11月15日6时13分20秒"},
      {951782400 - 8 * 3600, "2000年2月29日"},        // a leap day
      {253402271999, "9999年12月31日23时59分59秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpiryCaption(c.seconds).value_or("none"), c.caption) << c.seconds;
  // One second after the last case is midnight of the year 10000 in UTC+8, which has no caption.
  EXPECT_FALSE(ExpiryCaption(253402272000).has_value()) << "past the year 9999";
}

TEST(EndTimeOf, TheDigitsAfterTheMarkerUpToTheNextQuote) {
  struct Case {
    const char* reply;
    std::optional<int64_t> end;
  };
  // The value is the digits after the "end_time": marker, up to the next quote. Spaces around them
  // are allowed, and junk after the leading digits is ignored. A minus sign, a value too large to
  // hold and a missing quote all give no value.
  const Case cases[] = {
      {R"({"user":"demo","end_time":1798732800,"status":"ok"})", 1798732800},
      {R"({"end_time":3600,"x":"y"})", 3600},
      {R"({"end_time": 42 ,"x":"y"})", 42},
      {R"({"end_time":12ab,"x":"y"})", 12},                 // its leading digits
      {R"({"user":"demo","status":"error"})", std::nullopt},  // no marker
      {R"({"end_time":3600})", std::nullopt},               // no quote after it
      {R"({"end_time":"3600","x":"y"})", std::nullopt},     // nothing before the quote
      {R"({"end_time":null,"x":"y"})", std::nullopt},       // no number at all
      {R"({"end_time":-5,"x":"y"})", std::nullopt},
      {R"({"end_time":99999999999999999999,"x":"y"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EndTimeOf(c.reply), c.end) << c.reply;
}

TEST(IsNewerVersion, ByMoreThanTheTolerance) {
  struct Case {
    const char* latest;
    bool newer;
  };
  // Going by these cases, the current version is 7.8: 7.80001 counts as newer, but 7.80000001 does
  // not, because it is newer by less than the tolerance. A leading space is accepted, and text
  // after the number is ignored.
  const Case cases[] = {
      {"7.8", false},  {"7.80001", true},   {"7.9", true},     {"7.80000001", false},
      {"7.7", false},  {"10", true},        {" 8.0", true},    {"abc", false},
      {"", false},     {"7.9beta", true},   {"-9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewerVersion(c.latest), c.newer) << c.latest;
}

TEST(AccountQueryUrl, TrimmedAccountEachFieldEncoded) {
  ProviderPageUrls urls;
  urls.accountQueryStart = "http://p.example/q?user=";
  urls.accountQueryMiddle = "&passwd=";
  // The leading space and the trailing bytes E3 80 80 are trimmed from the account, and the spaces
  // around the password are trimmed too.
  EXPECT_EQ(AccountQueryUrl(urls, " demo\xE3\x80\x80", " demo123 "), "http://p.example/q?user=demo&passwd=demo123");
  // "&", "#", space, "=" and "%" are percent-encoded in each field, so no field can end early or
  // add a parameter.
  EXPECT_EQ(AccountQueryUrl(urls, "a&b", "p#1 x=%"), "http://p.example/q?user=a%26b&passwd=p%231%20x%3D%25");
}

}  // namespace
}  // namespace rv
