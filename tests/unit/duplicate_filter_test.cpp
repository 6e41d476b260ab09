// The duplicate filter's key and its search of the results log.
#include <gtest/gtest.h>

#include "dynamic/duplicate_filter.h"

namespace rv {
namespace {

TEST(DuplicateFilter, KeyOfAnAddress) {
  const struct {
    const char* address;
    DuplicateMode mode;
    const char* key;
  } cases[] = {
      {"113.12.5.1", DuplicateMode::WholeAddress, "113.12.5.1"},
      {"113.12.5.1", DuplicateMode::FirstThreeGroups, "113.12.5"},
      {"1.2.3.4", DuplicateMode::FirstThreeGroups, "1.2.3"},
      {"localhost", DuplicateMode::FirstThreeGroups, ""},  // no dot
      {"", DuplicateMode::WholeAddress, ""},
      {"", DuplicateMode::FirstThreeGroups, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DuplicateKey(c.address, c.mode), c.key) << c.address;
}

TEST(DuplicateFilter, TheLogIsSearchedAsPlainText) {
  const struct {
    const char* log;
    const char* address;
    DuplicateMode mode;
    bool duplicate;
  } cases[] = {
      // Whole address: any occurrence counts, inside a longer address too.
      {"\r\n当前IP：11.2.3.45，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, true},
      {"\r\n当前IP：1.2.3.5，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, false},
      // A cycled server's own line holds its address.
      {"\r\n你已勾选服务列表全自动循环拨号，正在进行中\r\n\r\n【1.2.3.4】", "1.2.3.4", DuplicateMode::WholeAddress, true},
      // Three groups.
      {"\r\n当前IP：113.12.5.200，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, true},
      {"\r\n当前IP：113.12.6.1，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, false},
      // A cleared log holds nothing; an empty key is never found.
      {"", "1.2.3.4", DuplicateMode::WholeAddress, false},
      {"anything at all", "", DuplicateMode::WholeAddress, false},
      {"1.2.3", "1.2.3.4", DuplicateMode::WholeAddress, false},  // key longer than the log
      {"1.2.3", "1.2.3.4", DuplicateMode::FirstThreeGroups, true},  // key as long as the log
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogHolds(c.log, DuplicateKey(c.address, c.mode)), c.duplicate) << c.log << " / " << c.address;
}

TEST(DuplicateFilter, FindsAKeyAtTheVeryEndOfALongLog) {
  std::string log;
  for (int i = 0; i < 20000; ++i) log += "\r\n当前IP：113.12." + std::to_string(i % 250) + ".1，地区：浙江\r\n";
  EXPECT_FALSE(LogHolds(log, "113.12.250"));
  log += "113.12.250.9";
  EXPECT_TRUE(LogHolds(log, "113.12.250"));
  EXPECT_TRUE(LogHolds(log, "113.12.250.9"));
  EXPECT_FALSE(LogHolds(log, "113.12.250.99"));
}

}  // namespace
}  // namespace rv
