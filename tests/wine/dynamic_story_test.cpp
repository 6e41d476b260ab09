// A user's first session with the dynamic line, on the real 64-bit program
// under Wine in a Chinese locale, against the provider of the try-it
// scenario (sandbox/scenarios/tryout.txt, as scripts/run.sh starts it):
// a first start without a settings file, the city list from the provider,
// a search, a row, the account, 保存配置 with F1 ticked, one server connected
// with its address logged, then list cycling with the duplicate filter over
// the search results (a city under maintenance skipped, a repeated address
// rejected and the line moved on), F1 renewing the line, the tray, the top-up
// window, 退出; then a second start that shows everything as saved. The
// provider must hold no live connection after either exit.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/controls.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "platform/posix/ini_text.h"
#include "sandbox/vpn_scenario.h"
#include "support/file_bytes.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

using sandbox::ConnectionRecord;
using sandbox::LinkStatus;

constexpr const char* kLocale = "zh_CN.UTF-8";
constexpr const char* kMenuExit = "菜 单/退出";
constexpr const char* kMenuTopUp = "菜 单/自助订购-即时到账";
using says::kStopped;
constexpr const char* kMaintenance = "zj-nb.sandbox此城市 维护中 ，自动换下一个城市连接";
constexpr int kF1 = 112;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Live(const ConnectionRecord& c) { return c.status == LinkStatus::Dialing || c.status == LinkStatus::Connected; }

class DynamicLineStory : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(provider.LoadScenario(ReadText(std::string(ROVANTA_SOURCE_DIR) + "/sandbox/scenarios/tryout.txt"),
                                      &error))
        << error;
    // Shorter than by hand: the third connection repeats the second's address.
    for (const char* line : {"server * accept step 60", "repeat 3"}) ASSERT_EQ(provider.RunCommand(line), "ok");
    ASSERT_TRUE(provider.Start(0));
    user = std::make_unique<StaticWindowUser>(*driver_);
  }

  std::vector<ConnectionRecord> Dials() { return provider.vpn().Connections(); }
  // Waits until the provider's connections satisfy `done`.
  bool WaitDials(const std::function<bool(const std::vector<ConnectionRecord>&)>& done, int timeoutMs) {
    return provider.vpn().WaitFor(done, timeoutMs);
  }
  bool NoneLive(int timeoutMs) {
    return WaitDials([](const auto& all) { return std::none_of(all.begin(), all.end(), Live); }, timeoutMs);
  }
  std::string Log() { return user->Text(ctl::kResultsLog); }
  bool WaitLog(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    return user->WaitText(ctl::kResultsLog, done, timeoutMs);
  }
  bool Checked(const std::string& box) { return user->Checked(box); }
  bool Visible() { return Call(std::string("find-window ") + ctl::kDynamicWindow).Value("visible") == "1"; }
  std::vector<std::string> Rows(const char* list) { return Call(std::string("rows ") + list).lines; }
  std::string SettingsPath() const { return appDir_ + "/" + kSettingsFileName; }
  // An item of the settings file as the program reads it, in UTF-8.
  std::string Item(const char* section, const char* key) {
    return GbkBytesToUtf8(
        ini::Document::Parse(test::ReadFileBytes(SettingsPath())).Get(section, Utf8ToGbkBytes(key), 1024));
  }
  void Shot(const std::string& name) {
    ASSERT_TRUE(Call("raise").ok);
    Call("sleep 300");
    user->Screenshot(name);
  }
  // Opens 高级设置, runs `change` there and closes it with 保存配置, which
  // hands the options to the main window and writes the settings file.
  void AdvancedSettings(const std::function<void()>& change) {
    ASSERT_TRUE(Call("set " + std::string(ctl::kMessageLine)).ok);  // the saved text shows anew
    user->Click(ctl::kAdvancedSettings);
    ASSERT_TRUE(WaitWindow(ctl::kAdvancedWindow).ok);
    change();
    user->Click(ctl::kSaveSettings);
    ASSERT_TRUE(Call("wait-gone 高级设置 10000").ok);
    ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);
    ASSERT_TRUE(
        user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == kSettingsSavedText; }, 20000));
  }
  void Exit() {
    ASSERT_TRUE(Call(std::string("menu ") + kMenuExit).ok);
    EXPECT_EQ(WaitExit(30000).value_or(-1), 0);
  }

  sandbox::Provider provider;
  std::unique_ptr<StaticWindowUser> user;
};

TEST_F(DynamicLineStory, FirstSessionFromListToCyclingAndASecondStartAsSaved) {
  const EnvVars locale = {{"LANG", kLocale}};
  StartProgram("dynamic", locale, SandboxFiles(provider));
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);

  // First start: no settings file, the form's defaults.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  EXPECT_EQ(user->Text(ctl::kUser), "");
  EXPECT_EQ(user->Text(ctl::kReconnectPeriod), "60");
  EXPECT_FALSE(Checked(ctl::kListCycling));
  EXPECT_FALSE(Checked(ctl::kDuplicateFilter));
  EXPECT_TRUE(Checked(ctl::kRecordIp));

  // The provider's list, with speeds and the cities under maintenance.
  const size_t cities = provider.lists().Cities().size();
  ASSERT_TRUE(PollUntil([&] { return Rows(ctl::kServerList1).size() == cities; }, 20000)) << "the list did not load";
  const std::vector<std::string> all = Rows(ctl::kServerList1);
  EXPECT_NE(all[0].find("浙江杭州"), std::string::npos) << all[0];
  EXPECT_NE(all[0].find("96M"), std::string::npos) << all[0];
  EXPECT_NE(all[1].find("维护中"), std::string::npos) << all[1];
  Shot("dynamic-list-loaded");

  // A search narrows it to the three cities of 浙江; the first is chosen.
  user->Type(ctl::kSearchInput, "浙江");
  ASSERT_TRUE(PollUntil([&] { return Rows(ctl::kServerList2).size() == 3; }, 10000)) << "the search did not narrow";
  EXPECT_EQ(Call(std::string("get ") + ctl::kServerList2).Value("visible"), "1");
  ASSERT_TRUE(Call(std::string("select-row ") + ctl::kServerList2 + " 0").ok);
  user->Type(ctl::kUser, "demo");
  user->Type(ctl::kPassword, "demo123");

  // 高级设置: a shorter period and F1, then 保存配置.
  AdvancedSettings([&] {
    user->Type(ctl::kReconnectPeriod, "20");
    user->Tick(ctl::kHotkey, true);
  });
  EXPECT_EQ(Item("3", "用户名"), "demo");
  EXPECT_EQ(Item("7", "定时设置"), "20");
  EXPECT_EQ(Item("20", "热键设置"), "是");

  // One server: connected, the expiry date shown, the address logged.
  user->Click(ctl::kConnect);
  ASSERT_TRUE(WaitLog([](const std::string& log) { return LoggedAddresses(log).size() == 1; }, 60000)) << Log();
  std::vector<ConnectionRecord> dials = Dials();
  ASSERT_EQ(dials.size(), 1u) << sandbox::ConnectionsListing(provider.vpn());
  EXPECT_EQ(dials[0].server, "zj-hz.sandbox");
  EXPECT_EQ(LoggedAddresses(Log())[0], dials[0].assigned.address);
  EXPECT_TRUE(user->WaitText(ctl::kExpiryLabel, [](const std::string& t) { return t.find("2027年6月30日") == 0; },
                             10000));
  user->Click(ctl::kDisconnect);
  ASSERT_TRUE(user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == kStopped; }, 15000));
  EXPECT_TRUE(NoneLive(10000)) << sandbox::ConnectionsListing(provider.vpn());

  // List cycling with the filter over the search's three cities.
  AdvancedSettings([&] {
    user->Tick(ctl::kListCycling, true);
    user->Tick(ctl::kDuplicateFilter, true);
    EXPECT_TRUE(Checked(ctl::kTimedReconnect));
    EXPECT_TRUE(Checked(ctl::kRecordIp));
    Shot("advanced-settings");
  });
  EXPECT_TRUE(Checked(ctl::kListCycling));
  EXPECT_TRUE(Checked(ctl::kDuplicateFilter));
  user->Click(ctl::kConnect);
  // 杭州 (a new address), 宁波 skipped, 温州 (given 杭州's again: rejected), 杭州 once more (a new one).
  // The rejection stands in the message line for the few seconds before the hang-up.
  ASSERT_TRUE(WaitLog([](const std::string& log) { return log.find("为重复IP") != std::string::npos; }, 90000))
      << Log();
  Shot("dynamic-duplicate-rejected");
  ASSERT_TRUE(WaitDials([](const auto& d) { return d.size() >= 4 && d[3].connectedMs >= 0; }, 120000))
      << sandbox::ConnectionsListing(provider.vpn());
  ASSERT_TRUE(WaitLog([](const std::string& log) { return LoggedAddresses(log).size() >= 3; }, 30000)) << Log();
  dials = Dials();
  const std::string log = Log();
  const std::vector<std::string> logged = LoggedAddresses(log);
  std::vector<std::string> servers;
  for (const ConnectionRecord& c : dials) servers.push_back(c.server);
  EXPECT_EQ(std::vector<std::string>(servers.begin() + 1, servers.begin() + 4),
            (std::vector<std::string>{"zj-hz.sandbox", "zj-wz.sandbox", "zj-hz.sandbox"}))
      << sandbox::ConnectionsListing(provider.vpn()) << log;
  EXPECT_NE(log.find(kMaintenance), std::string::npos) << log;
  EXPECT_EQ(dials[2].assigned.address, dials[1].assigned.address);
  EXPECT_NE(log.find("本次IP：" + dials[2].assigned.address + "为重复IP，正在为您断开，重新连接获取新IP..."),
            std::string::npos)
      << log;
  EXPECT_EQ(logged[1], dials[1].assigned.address);
  EXPECT_EQ(logged[2], dials[3].assigned.address);
  EXPECT_NE(logged[2], logged[1]);
  EXPECT_EQ(dials[2].status, LinkStatus::HungUp);
  for (const ConnectionRecord& c : dials) EXPECT_NE(c.server, "zj-nb.sandbox");
  if (HasFailure()) ADD_FAILURE() << sandbox::ConnectionsListing(provider.vpn()) << "\n" << provider.RunCommand("tools") << "\n" << log;
  Shot("dynamic-cycling");

  // F1 renews the line: the connection of 杭州 is hung up at once and the new
  // cycle starts at the list's first city again (where the old one would
  // have gone on to 温州).
  const size_t dialsBeforeF1 = Dials().size();
  ASSERT_TRUE(Call("key " + std::to_string(kF1)).ok);
  EXPECT_TRUE(user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == kStopped; }, 5000));
  EXPECT_TRUE(NoneLive(10000)) << "F1 did not hang up " << sandbox::ConnectionsListing(provider.vpn());
  ASSERT_TRUE(WaitDials([&](const auto& d) { return d.size() > dialsBeforeF1; }, 30000))
      << "no dial after F1 " << sandbox::ConnectionsListing(provider.vpn());
  EXPECT_EQ(Dials()[dialsBeforeF1].server, "zj-hz.sandbox") << sandbox::ConnectionsListing(provider.vpn());

  // The tray while the cycle runs, and back.
  ASSERT_TRUE(Call("minimize").ok);
  ASSERT_TRUE(PollUntil([&] { return !Visible(); }, 10000)) << "minimising did not hide the window";
  ASSERT_TRUE(Call("tray left-up").ok);
  ASSERT_TRUE(PollUntil([&] { return Visible(); }, 10000)) << "the tray icon did not bring the window back";
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);

  // The top-up window: under Wine its page gives way to the label.
  ASSERT_TRUE(Call(std::string("menu ") + kMenuTopUp).ok);
  ASSERT_TRUE(WaitWindow(ctl::kTopUpWindow).ok);
  ASSERT_TRUE(PollUntil([&] { return Call("get 互联网浏览器1").Value("visible") == "0"; }, 10000));
  Shot("top-up");
  ASSERT_TRUE(Call("close").ok);
  ASSERT_TRUE(Call(std::string("wait-gone ") + ctl::kTopUpWindow + " 10000").ok);
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);

  // 退出 mid-cycle: the line is hung up and the settings saved.
  Exit();
  EXPECT_TRUE(NoneLive(10000)) << sandbox::ConnectionsListing(provider.vpn());
  EXPECT_EQ(Item("12", "启用服务器列表"), "是");
  EXPECT_EQ(Item("15", "过滤重复ip"), "是");
  EXPECT_EQ(Item("7", "定时设置"), "20");

  // A second start shows everything as it was saved.
  const size_t dialsBefore = Dials().size();
  program_ = std::make_unique<WineProcess>(appDir_ + "/Rovanta.exe", std::vector<std::string>{}, locale, false, appDir_);
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);
  EXPECT_EQ(user->Text(ctl::kUser), "demo");
  EXPECT_EQ(user->Text(ctl::kReconnectPeriod), "20");
  EXPECT_TRUE(Checked(ctl::kListCycling));
  EXPECT_TRUE(Checked(ctl::kTimedReconnect));
  EXPECT_TRUE(Checked(ctl::kDuplicateFilter));
  EXPECT_TRUE(Checked(ctl::kRecordIp));
  EXPECT_TRUE(Checked(ctl::kHotkey));
  EXPECT_TRUE(PollUntil([&] { return Rows(ctl::kServerList1).size() == cities; }, 20000));
  Shot("dynamic-second-start");
  Exit();
  EXPECT_EQ(Dials().size(), dialsBefore) << "the second start dialed by itself";
  EXPECT_TRUE(NoneLive(10000)) << sandbox::ConnectionsListing(provider.vpn());
}

}  // namespace
}  // namespace rv::wine
