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

TEST(DuplicateFilter, OnlyAWholeAddressOfTheLogMatches) {
  const struct {
    const char* log;
    const char* address;
    DuplicateMode mode;
    bool duplicate;
  } cases[] = {
      // Whole address: the same address anywhere in the log, the duplicate
      // lines and a cycled server's own line included.
      {"\r\n当前IP：1.2.3.4，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, true},
      {"\r\n本次IP：1.2.3.4为重复IP，正在为您断开，重新连接获取新IP...\r\n", "1.2.3.4", DuplicateMode::WholeAddress, true},
      {"\r\n你已勾选服务列表全自动循环拨号，正在进行中\r\n\r\n【1.2.3.4】", "1.2.3.4", DuplicateMode::WholeAddress, true},
      {"1.2.3.4", "1.2.3.4", DuplicateMode::WholeAddress, true},  // the key is the whole log
      // A piece of a longer address is another address.
      {"\r\n当前IP：11.2.3.45，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, false},
      {"\r\n当前IP：1.2.3.45，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, false},
      {"\r\n当前IP：21.2.3.4，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, false},
      {"\r\n当前IP：1.2.3.5，地区：浙江\r\n", "1.2.3.4", DuplicateMode::WholeAddress, false},
      // A piece first, the address itself further on.
      {"11.2.3.45，1.2.3.4，", "1.2.3.4", DuplicateMode::WholeAddress, true},
      // Three groups: the first three groups of an address of the log.
      {"\r\n当前IP：113.12.5.200，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, true},
      {"\r\n当前IP：113.12.6.1，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, false},
      {"\r\n当前IP：113.12.55.1，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, false},
      {"\r\n当前IP：3.113.12.5，地区：浙江\r\n", "113.12.5.1", DuplicateMode::FirstThreeGroups, false},
      {"1.2.3", "1.2.3.4", DuplicateMode::FirstThreeGroups, false},  // three groups are no address
      // A cleared log holds nothing; an empty key is never found.
      {"", "1.2.3.4", DuplicateMode::WholeAddress, false},
      {"anything at all", "", DuplicateMode::WholeAddress, false},
      {"1.2.3", "1.2.3.4", DuplicateMode::WholeAddress, false},  // key longer than the log
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogHolds(c.log, DuplicateKey(c.address, c.mode), c.mode), c.duplicate) << c.log << " / " << c.address;
}

TEST(DuplicateFilter, FindsAKeyAtTheVeryEndOfALongLog) {
  std::string log;
  for (int i = 0; i < 20000; ++i) log += "\r\n当前IP：113.12." + std::to_string(i % 250) + ".1，地区：浙江\r\n";
  constexpr DuplicateMode kThree = DuplicateMode::FirstThreeGroups, kWhole = DuplicateMode::WholeAddress;
  EXPECT_FALSE(LogHolds(log, "113.12.250", kThree));
  log += "113.12.250.9";
  EXPECT_TRUE(LogHolds(log, "113.12.250", kThree));
  EXPECT_TRUE(LogHolds(log, "113.12.250.9", kWhole));
  EXPECT_FALSE(LogHolds(log, "113.12.250.99", kWhole));
}

}  // namespace
}  // namespace rv
