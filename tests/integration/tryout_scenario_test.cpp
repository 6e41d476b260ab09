// The provider that scripts/run.sh starts (sandbox/scenarios/tryout.txt):
// the file loads, and it gives a person trying the program what the
// windows need: a city list with speeds and some cities under
// maintenance, the demo account with an end date, a pool that repeats now
// and then.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dynamic/server_list_text.h"
#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace rv {
namespace {

std::string TryoutScenarioText() {
  std::ifstream in(std::string(ROVANTA_SOURCE_DIR) + "/sandbox/scenarios/tryout.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TryoutScenario : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(provider.LoadScenario(TryoutScenarioText(), &error)) << error;
  }
  sandbox::Provider provider;
};

TEST_F(TryoutScenario, AFewDozenCitiesWithSpeedsSomeUnderMaintenance) {
  const std::vector<sandbox::ListCity> cities = provider.lists().Cities();
  EXPECT_GE(cities.size(), 24u);
  EXPECT_LE(cities.size(), 60u);
  std::set<std::string> names, servers;
  int maintenance = 0;
  for (const sandbox::ListCity& c : cities) {
    names.insert(c.name);
    servers.insert(c.address);
    EXPECT_FALSE(c.speed.empty()) << c.name;
    if (UnderMaintenance(c.status)) ++maintenance;
  }
  EXPECT_EQ(names.size(), cities.size());
  EXPECT_EQ(servers.size(), cities.size());
  EXPECT_GE(maintenance, 2);
  EXPECT_LE(maintenance, static_cast<int>(cities.size()) / 5);
  // The README's walk-through searches 浙江: three cities, the middle one under maintenance.
  std::vector<std::string> zhejiang;
  for (const sandbox::ListCity& c : cities)
    if (c.name.find("浙江") != std::string::npos) zhejiang.push_back(c.status);
  EXPECT_EQ(zhejiang, (std::vector<std::string>{"1", "0", "1"}));
}

TEST_F(TryoutScenario, OnlyTheDemoAccountConnectsAndEveryFourthAddressRepeats) {
  sandbox::VpnService& vpn = provider.vpn();
  vpn.Dial("E0", "zj-hz.sandbox", "demo", "wrong", 1);
  for (int i = 1; i <= 8; ++i) vpn.Dial("E" + std::to_string(i), "zj-hz.sandbox", "demo", "demo123", 1);
  ASSERT_TRUE(vpn.WaitFor(
      [](const std::vector<sandbox::ConnectionRecord>& all) {
        return std::count_if(all.begin(), all.end(), [](const sandbox::ConnectionRecord& c) {
                 return c.status != sandbox::LinkStatus::Dialing;
               }) == 9;
      },
      20000));
  std::map<std::string, int> given;
  int refused = 0;
  for (const sandbox::ConnectionRecord& c : vpn.Connections()) {
    if (c.status == sandbox::LinkStatus::Connected) ++given[c.assigned.address];
    else if (c.status == sandbox::LinkStatus::Failed && c.error == 691) ++refused;
  }
  EXPECT_EQ(refused, 1) << sandbox::ConnectionsListing(vpn);
  // Eight connections, two of them given the address of the one before.
  EXPECT_EQ(given.size(), 6u) << sandbox::ConnectionsListing(vpn);
}

}  // namespace
}  // namespace rv
