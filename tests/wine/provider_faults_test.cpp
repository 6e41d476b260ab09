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
constexpr const char* kStopped = "注意：已手动停止并成功断开连接，请重新连接使用。";
constexpr const char* kBackToLocal = "注意：已断开连接！已回到本地连接ip，请重新【连接】换ip！";
constexpr const char* kRedialing = "注意：出现掉线情况，正在拼命为您重拨修复中...";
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

  // Ten round trips through the window's thread; the slowest under the limit.
  void ExpectTheWindowAnswers(const std::string& after) {
    DriverReply ping = Call("ping 10 0");
    ASSERT_TRUE(ping.ok) << ping.error;
    int slowest = 0;
    for (const std::string& line : ping.lines)
      if (line.rfind("us=", 0) == 0) slowest = std::max(slowest, std::stoi(line.substr(3)));
    EXPECT_LT(slowest, kAnswerLimitUs) << "slowest round trip " << slowest << " us";
    std::cout << "after " << after << ": slowest of 10 round trips " << slowest << " us\n";
  }
  void ExpectLogKept(const std::string& before) {
    const std::string now = user->Text(kResultsLog);
    EXPECT_EQ(now.substr(0, before.size()), before) << "the log lost lines written before the fault";
  }
  bool WaitMessage(const std::string& text, int timeoutMs) {
    return user->WaitText(kMessageLine, [&](const std::string& t) { return t == text; }, timeoutMs);
  }
  bool WaitConnectEnabled(int timeoutMs) {
    return user->WaitText(ctl::kConnect, [&](const std::string&) { return user->Enabled(ctl::kConnect); }, timeoutMs);
  }
  // Connects and waits for the monitor's first good check and for the
  // address of the new connection in the log.
  void ConnectAndSeeTheAddress(const std::string& interval) {
    const size_t logged = LoggedAddresses(user->Text(kResultsLog)).size();
    const int up = provider.ConnectedCount();
    user->Click(ctl::kConnect);
    ASSERT_TRUE(user->WaitText(kMessageLine, [&](const std::string& t) { return MonitorCount(t, interval) >= 1; },
                               30000))
        << user->Text(kMessageLine);
    EXPECT_EQ(provider.ConnectedCount(), up + 1);
    ASSERT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) { return LoggedAddresses(t).size() > logged; },
                               15000))
        << user->Text(kResultsLog);
  }
  void Disconnect() {
    user->Click(ctl::kDisconnect);
    ASSERT_TRUE(WaitMessage(kStopped, 15000)) << user->Text(kMessageLine);
    ASSERT_TRUE(WaitConnectEnabled(5000));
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
    ASSERT_TRUE(user->WaitText(kResultsLog, [&](const std::string& t) {
      return t.find(std::string("\r\n") + kQueryFailed + "\r\n" + kEmptyResult + "\r\n", before.size()) !=
             std::string::npos;
    }, 15000)) << user->Text(kResultsLog);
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

// Every echo site broken the same way: the query gives up within its time
// limits, says so in the message line and the log, and the line stays up.
TEST_F(ProviderFaults, BrokenEchoAnswersEndTheQueryReadablyAndTheLineStaysUsable) {
  Launch("30");  // the monitor's text stays out of the way of the query's
  ConnectAndSeeTheAddress("30");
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
  ConnectAndSeeTheAddress("30");
  ASSERT_TRUE(Call("close").ok);
  EXPECT_TRUE(WaitExit(20000).has_value()) << "the program did not end";
}

}  // namespace
}  // namespace rv::wine
