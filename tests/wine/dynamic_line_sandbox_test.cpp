// The dynamic line end to end: the real 64-bit program's dynamic window,
// driven through its controls, cycles a list of three cities (one under
// maintenance, from the provider's list site) against the
// sandbox provider in this process, with recording and the duplicate
// filter on, and stops on 按钮_断开. Screenshots go to the artifact folder.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/codepage.h"
#include "sandbox/vpn_scenario.h"
#include "core/controls.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

using sandbox::ConnectionRecord;
using sandbox::LinkStatus;

constexpr const char* kWindow = "DynamicLineWindow";
constexpr const char* kList1 = "超级列表框_线路超级列表1";
constexpr const char* kCities =
    R"([{"name":"杭州","status":"1","address":"hz.sandbox"},)"
    R"({"name":"宁波","status":"0","address":"nb.sandbox"},)"
    R"({"name":"温州","status":"1","address":"wz.sandbox"}])";
constexpr const char* kMaintenance = "\r\nnb.sandbox此城市 维护中 ，自动换下一个城市连接\r\n";
using says::kStopped;

class DynamicLineAgainstSandbox : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox::LoadDefaultScenario(provider.vpn());
    for (const char* directive : {"server * accept step 100", "pool 203.0.113.61 浙江省杭州市 电信",
                                  "pool 203.0.113.62 浙江省温州市 联通", "pool 203.0.113.63 浙江省宁波市 电信"})
      ASSERT_EQ(provider.RunCommand(directive), "ok") << directive;
    ASSERT_TRUE(provider.Start(0));
    user = std::make_unique<StaticWindowUser>(*driver_);
  }

  std::vector<ConnectionRecord> Dials() { return provider.vpn().Connections(); }

  void CyclesTheListAndStops(const EnvVars& locale, const std::string& shotStem) {
    // The provider's list site serves the three cities; the same list lies
    // beside the program as its fallback.
    for (const char* command : {"no-cities", "city 杭州 1 hz.sandbox", "city 宁波 0 nb.sandbox", "city 温州 1 wz.sandbox"})
      ASSERT_EQ(provider.RunCommand(command), "ok") << command;
    ProgramFiles files = SandboxFiles(provider);
    files["rovantalist.ini"] = Utf8ToGbkBytes(kCities);
    StartProgram("dynamic", locale, files);
    ASSERT_TRUE(WaitWindow(kWindow).ok);
    ASSERT_TRUE(PollUntil([&] { return Call("rows " + std::string(kList1)).lines.size() == 3; }, 20000))
        << "the server list was not loaded";
    user->Type(ctl::kUser, "demo");
    user->Type(ctl::kPassword, "demo123");
    ASSERT_TRUE(Call("set " + std::string(ctl::kReconnectPeriod) + " 20").ok);
    // List cycling brings timed reconnection; the filter brings recording.
    user->Tick("选择框_服务器列表拨号", true);
    user->Tick("选择框_启动过滤重复ip", true);
    EXPECT_TRUE(user->Checked(ctl::kTimedReconnect));
    EXPECT_TRUE(user->Checked(ctl::kRecordIp));
    user->Click(ctl::kConnect);

    // The first pass: 杭州 dialed, 宁波 skipped with its line, 温州 dialed;
    // each new address logged.
    ASSERT_TRUE(user->WaitText(ctl::kResultsLog, [](const std::string& log) {
      return LoggedAddresses(log).size() >= 2 && log.find(kMaintenance) != std::string::npos;
    }, 90000)) << user->Text(ctl::kResultsLog);
    const std::vector<std::string> addresses = LoggedAddresses(user->Text(ctl::kResultsLog));
    EXPECT_EQ(addresses[0], "203.0.113.61");
    EXPECT_EQ(addresses[1], "203.0.113.62");
    std::vector<std::string> servers;
    for (const ConnectionRecord& c : Dials()) servers.push_back(c.server);
    EXPECT_EQ(std::vector<std::string>(servers.begin(), servers.begin() + 2),
              (std::vector<std::string>{"hz.sandbox", "wz.sandbox"}))
        << sandbox::ConnectionsListing(provider.vpn()) << user->Text(ctl::kResultsLog);
    EXPECT_EQ(std::count(servers.begin(), servers.end(), "nb.sandbox"), 0);
    EXPECT_FALSE(user->Enabled(ctl::kConnect));
    EXPECT_FALSE(user->Enabled(ctl::kReconnectPeriod));
    user->Screenshot(shotStem + "-cycling");

    // 按钮_断开 ends the cycle: no dial after it, nothing left connected.
    user->Click(ctl::kDisconnect);
    ASSERT_TRUE(user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == kStopped; }, 15000));
    const size_t dialsAtStop = Dials().size();
    std::this_thread::sleep_for(std::chrono::seconds(25));
    EXPECT_EQ(Dials().size(), dialsAtStop) << sandbox::ConnectionsListing(provider.vpn());
    for (const ConnectionRecord& c : Dials())
      EXPECT_TRUE(c.status != LinkStatus::Dialing && c.status != LinkStatus::Connected) << c.server;
    EXPECT_TRUE(user->Enabled(ctl::kConnect));
    EXPECT_TRUE(user->Enabled(ctl::kReconnectPeriod));
    user->Screenshot(shotStem + "-stopped");
  }

  sandbox::Provider provider;
  std::unique_ptr<StaticWindowUser> user;
};

TEST_F(DynamicLineAgainstSandbox, CyclesThreeCitiesLogsTwoAddressesAndStops) {
  CyclesTheListAndStops({}, "e2e-dynamic");
}

TEST_F(DynamicLineAgainstSandbox, CyclesInAChineseLocale) {
  CyclesTheListAndStops({{"LANG", "zh_CN.UTF-8"}}, "e2e-dynamic-zh");
}

}  // namespace
}  // namespace rv::wine
