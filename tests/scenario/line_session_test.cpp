// One owner per line: where two of the line's workers would meet, one holds
// the line and the other steps aside (the table in docs/architecture.md).
#include <gtest/gtest.h>

#include "backends/sim/sim_ras.h"
#include "supervision/connect_flow.h"
#include "support/dynamic_line.h"
#include "support/static_line.h"

namespace rv {
namespace {

using sim::DialScript;
using sim::DisconnectionNotices;
using test::DynamicLine;

constexpr const char* kF1 = "标签_热键标签";
constexpr const char* kFirst = "\r\n当前IP：60.1.0.1，地区：浙江\r\n";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Options as a settings file can hold them, past the interlocks of clicks.
void SetOptions(DynamicLine& line, std::initializer_list<const char*> ticked) {
  for (const char* box : ticked) line.Tick(box);
}

// Runs `ms` of virtual time; returns the most connections of the line that
// were dialing or up at once, and checks the thread count on the way.
size_t WatchLinks(DynamicLine& line, int64_t ms, int maxThreads) {
  size_t most = 0;
  const int64_t end = line.Now() + ms;
  line.world.RunUntil(
      [&] {
        most = std::max(most, line.world.ras.Connections().size());
        EXPECT_LE(line.world.sched.LiveProgramThreads(), maxThreads) << line.Now();
        return line.Now() >= end;
      },
      ms + 1);
  return most;
}

// The filter and redial on drop both in force (a settings file can hold
// both): a repeated address is hung up by the reconnect, which takes the
// line from the monitor; the monitor does not take that hang-up for a drop
// and redial beside it. Before, two lines ran side by side, each with its
// monitor and query, and the second query rejected the address the first
// had just logged: hundreds of dials in ten minutes.
TEST(OneOwner, TheFilterAndRedialOnDropMakeOneReconnectPerRepeat) {
  for (DisconnectionNotices notices : {DisconnectionNotices::Delivered, DisconnectionNotices::Refused}) {
    SCOPED_TRACE(static_cast<int>(notices));
    DynamicLine line;
    line.world.ras.SetDisconnectionNotices(notices);
    line.world.app.state.dynamicServer.Set("10.20.0.7");
    SetOptions(line, {"选择框_启动过滤重复ip", "选择框_掉线重拨", "选择框_记录每次连接ip"});
    line.W().SetText("编辑框_监控时间秒", "0.5");
    line.W().SetText("编辑框_列表结果显示", kFirst);
    line.echo.SetPool({"60.1.0.1", "60.1.0.2"});
    line.Click("按钮_连接");
    const size_t links = WatchLinks(line, 600000, 4);
    EXPECT_EQ(links, 1u);
    EXPECT_EQ(line.world.ras.Dials().size(), 2u);
    EXPECT_EQ(line.Log(), std::string(kFirst) +
                              "\r\n本次IP：60.1.0.1为重复IP，正在为您断开，重新连接获取新IP...\r\n" +
                              "\r\n当前IP：60.1.0.2，地区：浙江\r\n");
    EXPECT_EQ(line.Message().rfind("已连接成功！", 0), 0u) << line.Message();
    EXPECT_EQ(line.world.app.state.dynamicSession.State(), LineState::Connected);
    EXPECT_EQ(line.world.app.state.dynamicSession.Status().address, "60.1.0.2");
  }
}

// The filter with cut-network from a settings file: the reconnect's hang-up
// is no drop, so the network stays on and the line comes back.
TEST(OneOwner, TheFilterWithTheNetworkCutNeverCutsTheNetworkForARepeat) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  SetOptions(line, {"选择框_启动过滤重复ip", "选择框_是否断网", "选择框_掉线音效", "选择框_记录每次连接ip"});
  line.W().SetText("编辑框_监控时间秒", "0.5");
  line.W().SetText("编辑框_列表结果显示", kFirst);
  line.echo.SetPool({"60.1.0.1", "60.1.0.1", "60.1.0.3"});
  line.Click("按钮_连接");
  WatchLinks(line, 300000, 4);
  EXPECT_TRUE(line.world.net.Actions().empty());
  EXPECT_EQ(line.world.ras.Dials().size(), 3u);
  EXPECT_EQ(Count(line.Log(), "为重复IP"), 2u);
  EXPECT_NE(line.Log().find("当前IP：60.1.0.3"), std::string::npos);
}

// An echo whose answer is on its way for `delayMs`: it reports the address
// of the connection that was up when it was asked.
class SlowEcho final : public HttpApi {
 public:
  SlowEcho(test::AddressEcho& echo, Runtime& rt, int64_t delayMs) : echo_(echo), rt_(rt), delayMs_(delayMs) {}
  std::string Get(const std::string& url, const HttpHeaders& headers, int timeout) override {
    std::string answer = echo_.Get(url, headers, timeout);
    if (url == test::kEchoB) rt_.Pause(delayMs_);
    return answer;
  }

 private:
  test::AddressEcho& echo_;
  Runtime& rt_;
  int64_t delayMs_;
};

// F1 right after a connect: the first connection's query answers after the
// new line is being dialed. It belongs to a run that has ended: it neither
// judges its old address nor hangs up the new dial (which then read as a
// system fault).
TEST(OneOwner, AQueryOfAnEndedRunThatAnswersLateWritesAndStartsNothing) {
  DynamicLine line;
  SlowEcho slow(line.echo, line.world.sched, 4500);
  line.world.app.platform.http = &slow;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  SetOptions(line, {"选择框_启动过滤重复ip", "选择框_记录每次连接ip"});
  line.W().SetText("编辑框_列表结果显示", kFirst);
  line.echo.SetPool({"60.1.0.1", "60.1.0.2"});
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.echo.Requests() == 1; }, 5000));
  line.Click(kF1);
  const size_t links = WatchLinks(line, 120000, 4);
  EXPECT_EQ(links, 1u);
  EXPECT_EQ(line.world.ras.Dials().size(), 2u);
  EXPECT_EQ(line.Log(), std::string(kFirst) + "\r\n当前IP：60.1.0.2，地区：浙江\r\n");
  EXPECT_EQ(line.Message().rfind("已连接成功！", 0), 0u) << line.Message();
  EXPECT_TRUE(line.Connected());
}

// A drop while the reconnect for a new address redials: the reconnect holds
// the line and dials again itself; the retired monitor makes no second dial.
TEST(OneOwner, ADropDuringAReconnectIsTheReconnectsAlone) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  SetOptions(line, {"选择框_启动过滤重复ip", "选择框_掉线重拨", "选择框_记录每次连接ip"});
  line.W().SetText("编辑框_监控时间秒", "0.5");
  line.W().SetText("编辑框_列表结果显示", kFirst);
  line.echo.SetPool({"60.1.0.1", "60.1.0.2"});
  // The reconnect's dial comes up and drops two seconds later, before its
  // own query has answered.
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 5000));
  line.world.ras.SetScript("10.20.0.7", DialScript::Connects().DropsAfter(2000));
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 60000));
  line.world.ras.SetScript("10.20.0.7", DialScript::Connects());
  EXPECT_EQ(WatchLinks(line, 300000, 4), 1u);
  // The monitor that took over after the reconnect redials once; nothing
  // else dials.
  EXPECT_EQ(line.world.ras.Dials().size(), 3u);
  EXPECT_TRUE(line.Connected());
}

// 启动连接 while the monitor redials (the static line, as a script's connect
// does it): the new run holds the line; the redialing monitor ends without
// a further dial or text.
TEST(OneOwner, AConnectDuringARedialEndsTheRedial) {
  test::StaticLine line;
  line.Tick("选择框_掉线重拨");
  ASSERT_TRUE(line.ConnectAndWatch());
  line.world.ras.SetScript(test::kServerAddress, DialScript::NeverAnswers());
  line.world.ras.DropConnection(EntryName("1"));
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 5000));
  line.world.ras.SetScript(test::kServerAddress, DialScript::Connects());
  line.world.OnUi([&] { StaticConnect(line.world.app); });
  line.world.Run(120000);
  EXPECT_EQ(line.world.ras.Dials().size(), 3u);
  EXPECT_EQ(line.world.app.state.staticSession.State(), LineState::Connected);
  EXPECT_EQ(line.Message().rfind("已连接成功！", 0), 0u) << line.Message();
  EXPECT_LE(line.world.sched.LiveProgramThreads(), 3);
}

}  // namespace
}  // namespace rv
