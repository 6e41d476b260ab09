// The real 64-bit program when the provider fails under it: the provider's
// process killed and started again while a dial is under way, while the
// link is watched and while the address is being looked up; the echo sites
// answering with a reply cut in the middle, a reply that never ends, a
// server error or a redirect loop. Each case ends with the window
// answering at once, a message line the user can read, the results log
// still holding every line it held before, and a connect that works again.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "core/controls.h"
#include "platform/ras_service.h"
#include "platform/sandbox/sandbox_wire.h"
#include "wine/provider_process.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

using ctl::kMessageLine;
using ctl::kResultsLog;
constexpr const char* kServer = "vpn1.sandbox";
using says::kStopped;
using says::kBackToLocal;
using says::kRedialing;
constexpr const char* kQueryFailed = "当前ip查询失败，断开换个ip再试！";
constexpr const char* kEmptyResult = "当前IP：，地区：";
// The window's thread must answer a message within this.
constexpr int kAnswerLimitUs = 50000;

class ProviderFaults : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    user = std::make_unique<StaticWindowUser>(*driver_);
  }

  // The provider first (its key goes beside the program), then the program,
  // filled in with the account and the server; `interval` the monitor's.
  void Launch(const std::string& interval) {
    const std::string firstKey = host_->NewFolder("key") + "/" + sandbox_wire::kKeyFileName;
    ASSERT_TRUE(provider.Start(firstKey)) << "the provider did not start";
    StartProgram("static", {},
                 {{"sandbox.ini", provider.SandboxIni()}, {sandbox_wire::kKeyFileName, provider.key() + "\n"}});
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    user->FillIn(kServer, "demo", "demo123");
    user->Type(ctl::kMonitorInterval, interval);
    user->Tick(ctl::kRecordIp, true);
  }
  std::string KeyFile() const { return appDir_ + "/" + sandbox_wire::kKeyFileName; }
  void Restart() { ASSERT_TRUE(provider.Restart(KeyFile())) << "the provider did not start again"; }

  // Ten round trips through the window's thread: the typical one (the
  // median) under the limit, and none that looks like a hang. One slow trip
  // alone is the loaded machine not running the program for a moment.
  void ExpectTheWindowAnswers(const std::string& after) {
    DriverReply ping = Call("ping 10 0");
    ASSERT_TRUE(ping.ok) << ping.error;
    std::vector<int> trips;
    for (const std::string& line : ping.lines)
      if (line.rfind("us=", 0) == 0) trips.push_back(std::stoi(line.substr(3)));
    ASSERT_EQ(trips.size(), 10u);
    std::sort(trips.begin(), trips.end());
    const int median = trips[trips.size() / 2], slowest = trips.back();
    EXPECT_LT(median, kAnswerLimitUs) << "median round trip " << median << " us";
    EXPECT_LT(slowest, 20 * kAnswerLimitUs) << "slowest round trip " << slowest << " us";
    std::cout << "after " << after << ": round trips median " << median << " us, slowest " << slowest << " us\n";
  }
  void ExpectLogKept(const std::string& before) {
    const std::string now = user->Text(kResultsLog);
    EXPECT_EQ(now.substr(0, before.size()), before) << "the log lost lines written before the fault";
  }
  bool WaitMessage(const std::string& text, int timeoutMs) {
    return user->WaitText(kMessageLine, [&](const std::string& t) { return t == text; }, timeoutMs);
  }
  // The failed query's two lines in the log after the text `before`.
  bool WaitQueryFailedAfter(const std::string& before, int timeoutMs) {
    const std::string lines = std::string("\r\n") + kQueryFailed + "\r\n" + kEmptyResult + "\r\n";
    return user->WaitText(kResultsLog, [&](const std::string& t) { return t.find(lines, before.size()) != std::string::npos; },
                          timeoutMs);
  }
  bool WaitConnectEnabled(int timeoutMs) {
    return user->WaitText(ctl::kConnect, [&](const std::string&) { return user->Enabled(ctl::kConnect); }, timeoutMs);
  }
  // Connects and waits for the monitor's first good check (or the address
  // query's line, which may replace it before it is seen) and for the
  // address of the new connection in the log.
  void ConnectAndSeeTheAddress(const std::string& interval) {
    const size_t logged = LoggedAddresses(user->Text(kResultsLog)).size();
    const int up = provider.ConnectedCount();
    user->Click(ctl::kConnect);
    ASSERT_TRUE(user->WaitText(kMessageLine, [&](const std::string& t) {
      return MonitorCount(t, interval) >= 1 || LoggedAddresses(t).size() == 1;
    }, 30000))
        << "message line: " << user->Text(kMessageLine) << "\nprovider:\n" << Listing();
    EXPECT_EQ(provider.ConnectedCount(), up + 1);
    ASSERT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) { return LoggedAddresses(t).size() > logged; },
                               15000))
        << user->Text(kResultsLog);
  }
  std::string Listing() {
    std::string out;
    for (const std::string& line : provider.Connections()) out += line + "\n";
    return out;
  }
  void Disconnect() {
    user->Click(ctl::kDisconnect);
    ASSERT_TRUE(WaitMessage(kStopped, 15000)) << user->Text(kMessageLine);
    ASSERT_TRUE(WaitConnectEnabled(5000));
    // The user's pause: the disconnect's phonebook tool acts a moment after
    // it is run, and would end a dial begun before it has.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }

  ProviderProcess provider{{"server * accept step 300", "tool-delay 100"}};
  std::unique_ptr<StaticWindowUser> user;
};

TEST_F(ProviderFaults, KilledAndRestartedDuringADialWhileWatchedAndDuringTheAddressQuery) {
  Launch("1");
  {
    SCOPED_TRACE("killed during the dial");
    user->Click(ctl::kConnect);
    ASSERT_TRUE(WaitMessage("开始认证", 15000)) << user->Text(kMessageLine);
    // Back at once: the new provider has forgotten the dial before the
    // program has given up asking for its reports.
    provider.Kill();
    Restart();
    // The dial ends with the service's own text, not with a state frozen for ever.
    const std::string unreachable = ras_service::ErrorText(ras_service::kErrorVpnUnreachable);
    ASSERT_TRUE(WaitMessage(unreachable, 15000)) << user->Text(kMessageLine);
    ExpectTheWindowAnswers("the dial cut");
    user->Screenshot("fault-dial-cut");
    Disconnect();
    ConnectAndSeeTheAddress("1");
  }
  {
    SCOPED_TRACE("killed while the link is watched");
    const std::string before = user->Text(kResultsLog);
    provider.Kill();
    ASSERT_TRUE(WaitMessage(kBackToLocal, 15000)) << user->Text(kMessageLine);
    ASSERT_TRUE(WaitConnectEnabled(5000));
    ExpectTheWindowAnswers("the watched link lost");
    user->Screenshot("fault-watched-link-lost");
    Restart();
    ExpectLogKept(before);
    ConnectAndSeeTheAddress("1");
  }
  {
    SCOPED_TRACE("killed while watched with redial ticked");
    // The monitor redials by itself and gets through once the provider is back.
    user->Tick(ctl::kRedialOnDrop, true);
    const std::string before = user->Text(kResultsLog);
    provider.Kill();
    ASSERT_TRUE(WaitMessage(kRedialing, 15000)) << user->Text(kMessageLine);
    ExpectTheWindowAnswers("the kill before the redial");
    Restart();
    ASSERT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) {
      return t.find("\r\n已重拨连接成功，继续进行监控中...\r\n", before.size()) != std::string::npos &&
             LoggedAddresses(t.substr(before.size())).size() == 1;
    }, 45000)) << user->Text(kResultsLog);
    EXPECT_EQ(provider.ConnectedCount(), 1);  // the new provider's first connection
    ExpectLogKept(before);
    user->Tick(ctl::kRedialOnDrop, false);
  }
  {
    SCOPED_TRACE("killed during the address query");
    // The echo page answers late, so that the query is under way at the kill.
    ASSERT_EQ(provider.Run("mode frame slow 2000"), "ok");
    const std::string before = user->Text(kResultsLog);
    user->Click(ctl::kQueryIp);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    provider.Kill();
    ASSERT_TRUE(WaitQueryFailedAfter(before, 15000)) << user->Text(kResultsLog);
    // The monitor sees the link gone as well; either text is the last word.
    ASSERT_TRUE(WaitConnectEnabled(15000));
    ASSERT_TRUE(user->WaitText(kMessageLine, [](const std::string& t) { return t == kBackToLocal || t == kEmptyResult; },
                               5000)) << user->Text(kMessageLine);
    ExpectTheWindowAnswers("the query cut");
    user->Screenshot("fault-query-cut");
    ExpectLogKept(before);
    Restart();
    ConnectAndSeeTheAddress("1");
  }
  ASSERT_TRUE(Call("close").ok);
  EXPECT_TRUE(WaitExit(20000).has_value()) << "the program did not end";
}

// The provider's own replies broken on the wire (cut in the middle, without
// end, a server error): a few broken listings are asked again and the
// watched link is not taken for dropped; when every listing is broken the
// monitor ends it readably; broken reports end a dial with the service's
// text; a dial whose answer was lost, and so reported nothing, asks the
// user to disconnect. Each time the window answers and a later connect works.
TEST_F(ProviderFaults, BrokenRepliesOfTheProviderAreAskedAgainOrEndReadably) {
  Launch("1");
  ConnectAndSeeTheAddress("1");
  const int up = provider.ConnectedCount();
  for (const char* fault : {"cut", "endless", "fail"}) {
    SCOPED_TRACE(std::string("two listings ") + fault);
    const int checks = MonitorCount(user->Text(kMessageLine), "1");
    ASSERT_EQ(provider.Run(std::string("reply connections ") + fault + " 2"), "ok");
    ASSERT_TRUE(user->WaitText(kMessageLine, [&](const std::string& t) { return MonitorCount(t, "1") >= checks + 3; },
                               30000)) << user->Text(kMessageLine);
    EXPECT_EQ(provider.ConnectedCount(), up) << Listing();
    ExpectTheWindowAnswers(std::string("two listings ") + fault);
  }
  {
    SCOPED_TRACE("every listing cut");
    const std::string before = user->Text(kResultsLog);
    ASSERT_EQ(provider.Run("reply connections cut"), "ok");
    ASSERT_TRUE(WaitMessage(kBackToLocal, 30000)) << user->Text(kMessageLine);
    ASSERT_TRUE(WaitConnectEnabled(5000));
    ExpectTheWindowAnswers("every listing cut");
    user->Screenshot("fault-listings-cut");
    ASSERT_EQ(provider.Run("reply connections normal"), "ok");
    ExpectLogKept(before);
    Disconnect();
    ConnectAndSeeTheAddress("1");
  }
  {
    SCOPED_TRACE("every report of the dial cut");
    Disconnect();
    ASSERT_EQ(provider.Run("reply events cut"), "ok");
    user->Click(ctl::kConnect);
    const std::string unreachable = ras_service::ErrorText(ras_service::kErrorVpnUnreachable);
    ASSERT_TRUE(WaitMessage(unreachable, 30000)) << user->Text(kMessageLine);
    ExpectTheWindowAnswers("the reports cut");
    user->Screenshot("fault-reports-cut");
    ASSERT_EQ(provider.Run("reply events normal"), "ok");
    Disconnect();
    ConnectAndSeeTheAddress("1");
  }
  {
    SCOPED_TRACE("the dial's answer lost");
    Disconnect();
    ASSERT_EQ(provider.Run("reply dial fail 1"), "ok");
    user->Click(ctl::kConnect);
    ASSERT_TRUE(WaitMessage("注意：拨号出错，请点击【断开】再点击【修复故障】再连接使用！", 15000))
        << user->Text(kMessageLine);
    ExpectTheWindowAnswers("the dial's answer lost");
    // The provider dialed all the same; the disconnect ends that dial by the entry's name.
    Disconnect();
    const std::vector<std::string> listed = provider.Connections();
    EXPECT_TRUE(std::none_of(listed.begin(), listed.end(),
                             [](const std::string& c) { return c.find(" ended=-1 ") != std::string::npos; }))
        << Listing();
    ConnectAndSeeTheAddress("1");
  }
  ASSERT_TRUE(Call("close").ok);
  EXPECT_TRUE(WaitExit(20000).has_value()) << "the program did not end";
}

// The provider's process stopped, not killed: its ports take connections
// and nothing answers. A freeze a little longer than one request's time
// limit is waited out by the listing's next attempt, and the watched link
// stays up; an address query under way gives up within its limits and says
// so. The window answers while the provider is frozen, and once it runs
// again a connect works.
TEST_F(ProviderFaults, AFrozenProviderIsWaitedOutOrGivenUpOnWithinTheRequestsLimits) {
  Launch("1");
  ConnectAndSeeTheAddress("1");
  const int up = provider.ConnectedCount();
  {
    SCOPED_TRACE("frozen while watched");
    const int checks = MonitorCount(user->Text(kMessageLine), "1");
    provider.Freeze();
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    ExpectTheWindowAnswers("frozen while watched");
    provider.Thaw();
    ASSERT_TRUE(user->WaitText(kMessageLine, [&](const std::string& t) { return MonitorCount(t, "1") >= checks + 2; },
                               20000)) << user->Text(kMessageLine);
    EXPECT_EQ(provider.ConnectedCount(), up) << Listing();
  }
  {
    SCOPED_TRACE("frozen during the address query");
    const std::string before = user->Text(kResultsLog);
    provider.Freeze();
    const auto start = std::chrono::steady_clock::now();
    user->Click(ctl::kQueryIp);
    const bool failed = WaitQueryFailedAfter(before, 20000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 8.0) << "the query outlasted its time limits (2 s, 1 s, 2 s)";
    ExpectTheWindowAnswers("frozen during the query");
    provider.Thaw();
    ASSERT_TRUE(failed) << user->Text(kResultsLog);
    ExpectLogKept(before);
    // The monitor's listings went unanswered as long; whether or not it gave
    // the link up meanwhile, the disconnect and a new connect work.
    Disconnect();
    ConnectAndSeeTheAddress("1");
  }
  ASSERT_TRUE(Call("close").ok);
  EXPECT_TRUE(WaitExit(20000).has_value()) << "the program did not end";
}

// Every echo site broken the same way: the query gives up within its time
// limits, says so in the message line and the log, and the line stays up.
TEST_F(ProviderFaults, BrokenEchoAnswersEndTheQueryReadablyAndTheLineStaysUsable) {
  // The monitor writes the message line at its first check, which may come
  // after the address line: the query is asked once it has, and the next
  // check is ten minutes away.
  Launch("600");
  ConnectAndSeeTheAddress("600");
  ASSERT_TRUE(user->WaitText(ctl::kMonitorCount, [](const std::string& t) { return t == "1"; }, 15000))
      << user->Text(ctl::kMonitorCount);
  bool shot = false;
  for (const char* mode : {"cut", "endless", "fail", "redirect"}) {
    SCOPED_TRACE(mode);
    for (const char* site : {"page-a", "frame", "service-b"})
      ASSERT_EQ(provider.Run(std::string("mode ") + site + " " + mode), "ok");
    const std::string before = user->Text(kResultsLog);
    const auto start = std::chrono::steady_clock::now();
    user->Click(ctl::kQueryIp);
    ASSERT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) {
      return t == before + "\r\n" + kQueryFailed + "\r\n" + kEmptyResult + "\r\n";
    }, 20000)) << user->Text(kResultsLog);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 8.0) << "the query outlasted its time limits (2 s, 1 s, 2 s)";
    EXPECT_EQ(user->Text(kMessageLine), kEmptyResult);
    ExpectTheWindowAnswers(std::string("echo ") + mode);
    if (!shot) shot = true, user->Screenshot("fault-echo-cut");
  }
  for (const char* site : {"page-a", "frame", "service-b"})
    ASSERT_EQ(provider.Run(std::string("mode ") + site + " normal"), "ok");
  const size_t logged = LoggedAddresses(user->Text(kResultsLog)).size();
  user->Click(ctl::kQueryIp);
  EXPECT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) {
    const auto a = LoggedAddresses(t);
    return a.size() > logged && !a.back().empty();
  }, 15000)) << user->Text(kResultsLog);
  Disconnect();
  ConnectAndSeeTheAddress("600");
  ASSERT_TRUE(Call("close").ok);
  EXPECT_TRUE(WaitExit(20000).has_value()) << "the program did not end";
}

}  // namespace
}  // namespace rv::wine
