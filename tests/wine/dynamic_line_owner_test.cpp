// The dynamic line has one owner, on the real 64-bit program under Wine in
// a Chinese locale against the sandbox provider in this process:
//  - a settings file written by hand (GBK, as an older version left it) with
//    the duplicate filter, redial on drop and recording all ticked, and a
//    provider whose every second connection repeats the address of the one
//    before: connect, 断开, connect again and a drop give a handful of dials
//    and never two live links at once, whichever of the two boxes the window
//    keeps after the load;
//  - list cycling over 3,000 cities, every one under maintenance: each
//    maintenance line is logged once, and the results log stops growing
//    from one pass to the next.
// Screenshots go to the artifact folder.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "core/controls.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "sandbox/vpn_scenario.h"
#include "support/file_bytes.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

using sandbox::ConnectionRecord;
using sandbox::LinkStatus;
using says::kStopped;

const EnvVars kChinese = {{"LANG", "zh_CN.UTF-8"}};

bool Live(const ConnectionRecord& c) { return c.status == LinkStatus::Dialing || c.status == LinkStatus::Connected; }

// The most connections live at once by their own times: each is live from
// its dial until it ended (or now).
int MostOverlapping(const std::vector<ConnectionRecord>& all) {
  std::vector<std::pair<int64_t, int>> edges;  // time, +1 a dial / -1 an end
  for (const ConnectionRecord& c : all) {
    edges.emplace_back(c.dialMs, +1);
    if (c.endedMs >= 0) edges.emplace_back(c.endedMs, -1);
  }
  std::sort(edges.begin(), edges.end());  // at one time, an end before a dial
  int live = 0, most = 0;
  for (const auto& [at, step] : edges) most = std::max(most, live += step);
  return most;
}

// Every change of the provider's connections, seen from a thread of the
// test for as long as it lives: the most of them live (dialing or up) at
// once. The provider wakes it at each change, so none goes unseen.
class LiveLinkWatch {
 public:
  explicit LiveLinkWatch(sandbox::VpnService& vpn) : vpn_(vpn), thread_([this] { Run(); }) {}
  ~LiveLinkWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int most() const { return most_.load(); }

 private:
  void Run() {
    while (!stop_) {
      vpn_.WaitFor([this](const std::vector<ConnectionRecord>& all) {
        const int live = static_cast<int>(std::count_if(all.begin(), all.end(), Live));
        most_ = std::max(most_.load(), live);
        return stop_.load();
      }, 200);
    }
  }

  sandbox::VpnService& vpn_;
  std::atomic<bool> stop_{false};
  std::atomic<int> most_{0};
  std::thread thread_;  // last: it starts once the rest is there
};

class DynamicLineOwner : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    user = std::make_unique<StaticWindowUser>(*driver_);
  }

  std::string Log() { return user->Text(ctl::kResultsLog); }
  bool Checked(const char* box) { return user->Checked(box); }
  static void Pause(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }
  bool NoneLive(int timeoutMs) {
    return provider.vpn().WaitFor([](const auto& all) { return std::none_of(all.begin(), all.end(), Live); },
                                  timeoutMs);
  }
  void Disconnect() {
    user->Click(ctl::kDisconnect);
    ASSERT_TRUE(user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == kStopped; }, 15000));
    EXPECT_TRUE(NoneLive(10000)) << sandbox::ConnectionsListing(provider.vpn());
  }
  void Shot(const std::string& name) {
    ASSERT_TRUE(Call("raise").ok);
    Call("sleep 300");
    user->Screenshot(name);
  }

  sandbox::Provider provider;
  std::unique_ptr<StaticWindowUser> user;
};

// What an older version saved, or a user typed: no items 18 to 20; the
// filter, redial on drop and recording ticked; a checked link every second.
constexpr const char* kHandWrittenSettings =
    "[1]\r\n是否已生成配置=是\r\n[2]\r\n服务器地址=zj-hz.sandbox\r\n[3]\r\n用户名=demo\r\n[4]\r\n密码=demo123\r\n"
    "[5]\r\n协议=PPTP\r\n[6]\r\n定时连断=否\r\n[7]\r\n定时设置=60\r\n[8]\r\n监控音效=否\r\n[9]\r\n是否断网=否\r\n"
    "[10]\r\n监控频率=1\r\n[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=否\r\n[14]\r\n掉线重拨=是\r\n"
    "[15]\r\n过滤重复ip=是\r\n[16]\r\nIE缓存和cookie=否\r\n[17]\r\n系统托盘=否\r\n";

// The addresses the filter rejected, each with where its line begins in the log.
std::vector<std::pair<size_t, std::string>> RejectedRepeats(const std::string& log) {
  static const std::regex line("本次IP：([0-9.]+)为重复IP");
  std::vector<std::pair<size_t, std::string>> out;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    out.emplace_back(static_cast<size_t>(it->position()), (*it)[1]);
  return out;
}

TEST_F(DynamicLineOwner, FilterAndRedialFromAHandWrittenFileGiveAHandfulOfDialsAndOneLinkAtATime) {
  sandbox::LoadDefaultScenario(provider.vpn());
  // Every second connection is handed the address of the one before it.
  for (const char* line : {"server * accept step 100", "repeat 2"}) ASSERT_EQ(provider.RunCommand(line), "ok");
  ASSERT_TRUE(provider.Start(0));
  ProgramFiles files = SandboxFiles(provider);
  files[kSettingsFileName] = Utf8ToGbkBytes(kHandWrittenSettings);
  StartProgram("dynamic", kChinese, files);
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);

  // The file is loaded; the interlocks may have taken one of the two boxes
  // back, which this test allows: it is about dials and live links.
  const bool filter = Checked(ctl::kDuplicateFilter), redial = Checked(ctl::kRedialOnDrop);
  std::printf("[ loaded   ] 启动过滤重复ip=%d 如果掉线就自动重连=%d 记录每次换ip=%d\n", filter, redial,
              Checked(ctl::kRecordIp));
  EXPECT_TRUE(filter || redial);
  EXPECT_TRUE(Checked(ctl::kRecordIp));
  EXPECT_EQ(user->Text(ctl::kUser), "demo");
  LiveLinkWatch watch(provider.vpn());

  // A first connect: its address is new and logged; the link is watched.
  user->Click(ctl::kConnect);
  ASSERT_TRUE(user->WaitText(ctl::kResultsLog, [](const std::string& log) { return LoggedAddresses(log).size() == 1; },
                             60000))
      << Log();
  Pause(20);
  Shot("owner-filter-first-link");
  Disconnect();

  // Connect again, at a user's pace: the disconnect's phonebook tool
  // ("rasphone -h", started and not waited for) acts a moment after the
  // stop text, and a dial begun before it would be cut. The provider
  // repeats the address; with the filter on the line is dropped for a new
  // one, which is logged.
  Pause(2);
  user->Click(ctl::kConnect);
  if (filter) {
    ASSERT_TRUE(user->WaitText(ctl::kResultsLog, [](const std::string& log) {
      return LoggedAddresses(log).size() == 2 && log.find("为重复IP") != std::string::npos;
    }, 90000)) << Log() << user->Text(ctl::kMessageLine) << "\n" << sandbox::ConnectionsListing(provider.vpn())
               << "\n" << provider.RunCommand("tools");
  } else {
    ASSERT_TRUE(provider.vpn().WaitFor([](const auto& all) { return all.size() == 2 && all[1].connectedMs >= 0; },
                                       60000));
  }
  Pause(20);
  // A drop: redialed when redial on drop is in force, the repeat rejected again.
  EXPECT_EQ(provider.vpn().DropAll(), 1);
  Pause(30);
  Shot("owner-filter-after-drop");
  Disconnect();
  const size_t atStop = provider.vpn().Connections().size();
  Pause(10);
  watch.Stop();

  const std::vector<ConnectionRecord> dials = provider.vpn().Connections();
  const std::string log = Log();
  const std::vector<std::string> logged = LoggedAddresses(log);
  const auto repeats = RejectedRepeats(log);
  std::printf("[ figures  ] dials=%zu most live (every change)=%d most live (their times)=%d logged=%zu repeats=%zu\n",
              dials.size(), watch.most(), MostOverlapping(dials), logged.size(), repeats.size());
  const std::string listing = sandbox::ConnectionsListing(provider.vpn());
  std::printf("%s\n", listing.c_str());
  EXPECT_EQ(dials.size(), atStop) << "a dial after 断开\n" << listing;
  EXPECT_GE(dials.size(), 3u) << listing;
  EXPECT_LE(dials.size(), 8u) << listing << "\n" << log;
  EXPECT_EQ(watch.most(), 1) << listing;
  EXPECT_EQ(MostOverlapping(dials), 1) << listing;
  for (const ConnectionRecord& c : dials) EXPECT_EQ(c.server, "zj-hz.sandbox");
  // No address is logged twice, and an address is rejected only when it
  // was logged before.
  EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()).size(), logged.size()) << log;
  for (const auto& [at, address] : repeats)
    EXPECT_NE(log.rfind("当前IP：" + address + "，", at), std::string::npos)
        << address << " rejected as a repeat before it was ever logged\n" << log;
  if (filter) {
    EXPECT_GE(repeats.size(), 1u) << log;
  }
  ASSERT_TRUE(Call("close").ok);
  EXPECT_EQ(WaitExit(30000).value_or(-1), 0);
}

constexpr int kCities = 3000;
constexpr const char* kNothingToDial = "列表中没有可连接的城市服务器";

// 3,000 cities, every one under maintenance ("0" and " 0 " in turn), each
// with its own server.
std::string AllUnderMaintenance() {
  std::string scenario = "no-cities\n";
  for (int i = 1; i <= kCities; ++i)
    scenario += "city 维护城" + std::to_string(i) + (i % 2 ? " 0 " : " _0_ ") + "m" + std::to_string(i) +
                ".sandbox " + std::to_string(10 + i % 90) + "M\n";
  return scenario;
}

TEST_F(DynamicLineOwner, CyclingThousandsOfCitiesUnderMaintenanceLogsEachOnceAndStopsGrowing) {
  sandbox::LoadDefaultScenario(provider.vpn());
  std::string error;
  ASSERT_TRUE(provider.LoadScenario(AllUnderMaintenance(), &error)) << error;
  ASSERT_TRUE(provider.Start(0));
  // A user who saved list cycling with a period of 20 s.
  ProgramFiles files = SandboxFiles(provider);
  files[kSettingsFileName] = Utf8ToGbkBytes(
      "[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=demo\r\n[4]\r\n密码=demo123\r\n[5]\r\n协议=L2TP\r\n"
      "[6]\r\n定时连断=是\r\n[7]\r\n定时设置=20\r\n[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=是\r\n"
      "[14]\r\n掉线重拨=否\r\n[15]\r\n过滤重复ip=否\r\n");
  StartProgram("dynamic", kChinese, files);
  ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);
  ASSERT_TRUE(PollUntil([&] { return Call(std::string("get ") + ctl::kServerList1).Int("rows") == kCities; }, 30000))
      << "the list did not load";
  EXPECT_TRUE(Checked(ctl::kListCycling));
  EXPECT_EQ(user->Text(ctl::kReconnectPeriod), "20");
  user->Click(ctl::kConnect);

  // Each pass ends in the message line's notice; the test empties the line
  // and waits for the next pass to write it again.
  auto passEnded = [&](int timeoutMs) {
    return user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t.rfind(kNothingToDial, 0) == 0; },
                          timeoutMs);
  };
  // The log's window takes a long append in steps, one message each, so it
  // may still be catching up when the message line already shows the notice:
  // its length is read once two readings half a second apart agree.
  auto logLength = [&] {
    int last = Call("text-length " + std::string(ctl::kResultsLog)).Int("length");
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const int now = Call("text-length " + std::string(ctl::kResultsLog)).Int("length");
      if (now == last) break;
      last = now;
    }
    return last;
  };
  std::vector<int> lengths;
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 1; pass <= 4; ++pass) {
    ASSERT_TRUE(passEnded(pass == 1 ? 60000 : 90000)) << "pass " << pass << " did not end";
    lengths.push_back(logLength());
    if (pass == 2) Shot("owner-maintenance-cycle");
    ASSERT_TRUE(Call("set " + std::string(ctl::kMessageLine)).ok);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();

  const std::string file = appDir_ + "/log-readback.txt";
  ASSERT_TRUE(Call("save-text " + std::string(ctl::kResultsLog) + " " + WindowsPath(file), 120000).ok);
  const std::string log = test::ReadFileBytes(file);
  std::map<int, int> logged;
  const std::regex line("m([0-9]+)\\.sandbox此城市 维护中 ，自动换下一个城市连接");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) ++logged[std::stoi((*it)[1])];
  ASSERT_FALSE(logged.empty()) << "no maintenance line in the log";
  const int most = std::max_element(logged.begin(), logged.end(), [](auto& a, auto& b) { return a.second < b.second; })
                       ->second;
  std::printf("[ figures  ] passes 1 to 4 ended over %lld s; log length after each (UTF-16 units): %d %d %d %d; "
              "maintenance lines %zu distinct, most of one %d; dials %zu\n",
              static_cast<long long>(seconds), lengths[0], lengths[1], lengths[2], lengths[3], logged.size(), most,
              provider.vpn().Connections().size());
  EXPECT_EQ(logged.size(), static_cast<size_t>(kCities));
  EXPECT_EQ(most, 1);
  EXPECT_EQ(lengths[1], lengths[0]);
  EXPECT_EQ(lengths[2], lengths[0]);
  EXPECT_EQ(lengths[3], lengths[0]);
  EXPECT_TRUE(provider.vpn().Connections().empty()) << sandbox::ConnectionsListing(provider.vpn());

  Disconnect();
  ASSERT_TRUE(Call("close").ok);
  EXPECT_EQ(WaitExit(30000).value_or(-1), 0);
}

}  // namespace
}  // namespace rv::wine
