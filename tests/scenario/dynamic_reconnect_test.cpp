// Renewing the dynamic line: F1's disconnect-and-reconnect, the reconnect
// for a new address, and what the duplicate filter writes.
#include <gtest/gtest.h>

#include "dynamic/duplicate_filter.h"
#include "dynamic/reconnect.h"
#include "backends/sim/sim_ras.h"
#include "support/dynamic_line.h"

namespace rv {
namespace {

using test::DynamicLine;

constexpr const char* kF1 = "标签_热键标签";

// Two servers cycled with a period of 60 s and no recording.
void StartTwoServerCycle(DynamicLine& line) {
  line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}});
  line.TickListCycling();
  line.Tick("选择框_记录每次连接ip", false);
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 1000));
}

// Runs `ms` and records when each dial is made; the number of program
// threads stays at most `maxThreads` whenever time moves on.
std::vector<int64_t> Watch(DynamicLine& line, int64_t ms, int maxThreads) {
  std::vector<int64_t> at;
  size_t seen = line.world.ras.Dials().size();
  const int64_t end = line.Now() + ms;
  line.world.RunUntil(
      [&] {
        const size_t n = line.world.ras.Dials().size();
        for (; seen < n; ++seen) at.push_back(line.Now());
        EXPECT_LE(line.world.sched.LiveProgramThreads(), maxThreads) << line.Now();
        return line.Now() >= end;
      },
      ms + 1);
  return at;
}

TEST(DisconnectAndReconnect, F1DuringACycleRenewsItOnceAndTheOldCycleEnds) {
  DynamicLine line;
  StartTwoServerCycle(line);
  line.world.Run(4000);  // in the first row's 10 s wait
  const int64_t pressed = line.Now();
  line.Click(kF1);
  ASSERT_TRUE(line.RunUntilMessage("注意：已手动停止并成功断开连接，请重新连接使用。", 2000));
  const auto dials = Watch(line, 300000, 3);
  ASSERT_GE(dials.size(), 5u);
  // The disconnect (0.5 s), the pause (3 s), the old cycle's end (within
  // its next second), then the new cycle dials the first row.
  EXPECT_GE(dials[0] - pressed, 3500);
  EXPECT_LE(dials[0] - pressed, 4500);
  // One cycle: a dial every 55 s, first row and second row in turn.
  for (size_t i = 1; i < dials.size(); ++i) EXPECT_EQ(dials[i] - dials[i - 1], 55000) << i;
  const auto servers = line.DialedServers();
  for (size_t i = 1; i < servers.size(); ++i) EXPECT_EQ(servers[i], i % 2 ? "10.20.0.1" : "10.20.0.2") << i;
  EXPECT_EQ(line.world.app.state.dynamicStop.load(), 0);
}

TEST(DisconnectAndReconnect, ASecondRenewalDuringThePauseMakesNoSecondCycle) {
  // F1 again, or 按钮_连接 (enabled by the disconnect), inside the pause.
  for (const char* second : {kF1, "按钮_连接"}) {
    SCOPED_TRACE(second);
    DynamicLine line;
    StartTwoServerCycle(line);
    line.world.Run(4000);
    line.Click(kF1);
    line.world.Run(1500);
    line.Click(second);
    const auto dials = Watch(line, 300000, 3);
    ASSERT_GE(dials.size(), 5u);
    for (size_t i = 1; i < dials.size(); ++i) EXPECT_EQ(dials[i] - dials[i - 1], 55000) << i;
    line.Click("按钮_断开");
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.sched.LiveProgramThreads() == 1; }, 60000));
    line.world.Run(300000);
    EXPECT_EQ(line.world.ras.Dials().size(), dials.size() + 1);
  }
}

TEST(DisconnectAndReconnect, F1OnASingleLineRedialsItsServer) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.Message().rfind("已连接成功！", 0) == 0; }, 10000));
  line.Click(kF1);
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 10000));
  ASSERT_TRUE(line.world.RunUntil([&] { return line.Message().rfind("已连接成功！", 0) == 0; }, 10000));
  line.world.Run(60000);
  EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{"10.20.0.7", "10.20.0.7"}));
  EXPECT_EQ(line.world.ras.Connections().size(), 1u);
}

TEST(DisconnectAndReconnect, AMonitorThatSleptThroughThePauseEndsAndLeavesOneWatching) {
  // The monitor checks every 10 s: it is still waiting when the new connect
  // has set the stop flag back to 0.
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.W().SetText("编辑框_监控时间秒", "10");
  line.Tick("选择框_记录每次连接ip", false);
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.Message().rfind("已连接成功！", 0) == 0; }, 10000));
  line.Click(kF1);
  line.world.Run(60000);
  EXPECT_EQ(line.world.sched.LiveProgramThreads(), 2);  // the UI and one monitor
  // A drop now is handled once: one redial, not one per monitor.
  line.world.ras.DropConnection(EntryName("1"));
  line.world.Run(30000);
  EXPECT_EQ(line.world.ras.Dials().size(), 3u);
  EXPECT_EQ(line.world.sched.LiveProgramThreads(), 1);  // the redial ends with the line up, recording off
}

TEST(ReconnectForNewAddress, ASingleLineIsRedialedUntilANewAddressComes) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.W().SetText("编辑框_列表结果显示", "\r\n当前IP：60.1.1.1，地区：浙江\r\n");
  line.echo.SetPool({"60.1.1.1", "60.1.1.1", "60.1.1.2"});
  line.Click("选择框_启动过滤重复ip");
  line.Click("按钮_连接");
  ASSERT_TRUE(line.world.RunUntil(
      [&] { return line.Log().find("当前IP：60.1.1.2") != std::string::npos; }, 120000));
  const int requests = line.echo.Requests();
  const std::string duplicate = "\r\n本次IP：60.1.1.1为重复IP，正在为您断开，重新连接获取新IP...\r\n";
  EXPECT_EQ(line.Log(), "\r\n当前IP：60.1.1.1，地区：浙江\r\n" + duplicate + duplicate +
                            "\r\n当前IP：60.1.1.2，地区：浙江\r\n");
  // The same server each time, on the next entry name each time.
  EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{"10.20.0.7", "10.20.0.7", "10.20.0.7"}));
  const auto dials = line.world.ras.Dials();
  EXPECT_EQ(dials[1].entry, EntryName("2"));
  EXPECT_EQ(dials[2].entry, EntryName("3"));
  // Then the line is watched and the address is not asked again.
  line.world.Run(600000);
  EXPECT_EQ(line.echo.Requests(), requests);
  EXPECT_EQ(line.world.ras.Dials().size(), 3u);
  EXPECT_EQ(line.Message().rfind("已连接成功！", 0), 0u) << line.Message();
  EXPECT_FALSE(line.W().Enabled("按钮_连接"));
}

TEST(ReconnectForNewAddress, WithTimedReconnectionItOnlyPreparesTheNextEntry) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.Tick("选择框_定时连断");
  line.world.app.StartWorker([&] { StartReconnectForNewAddress(line.world.app); });
  line.world.Run(60000);
  EXPECT_EQ(line.Message(), "正在为您断开，重新连接获取新IP...");
  EXPECT_TRUE(line.world.ras.Dials().empty());
  EXPECT_TRUE(line.world.ras.Entry(EntryName("2")));
  EXPECT_EQ(line.echo.Requests(), 0);
  EXPECT_EQ(line.world.sched.LiveProgramThreads(), 1);
}

TEST(DuplicateFilterInTheWindow, TextsOfBothModesAndAStoppedLine) {
  const struct {
    const char* mode;
    int32_t stop;
    const char* text;
    bool reconnects;
  } cases[] = {
      {"单选框_四组", 0, "本次IP：113.12.5.1为重复IP，正在为您断开，重新连接获取新IP...", true},
      {"单选框_分析IP前三组", 0, "本次IP：113.12.5.1【前三段】为重复IP，正在为您断开，重新连接获取新IP...", true},
      {"单选框_四组", 1, "本次IP：113.12.5.1为重复IP，正在为您断开，重新连接获取新IP...", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    DynamicLine line;
    line.Tick("选择框_启动过滤重复ip");
    line.Tick("选择框_定时连断");  // the reconnect then only hangs up and stops
    line.W().SelectRadio(c.mode);
    const std::string before = "\r\n当前IP：113.12.5.1，地区：浙江\r\n";
    line.W().SetText("编辑框_列表结果显示", before);
    line.world.app.state.dynamicStop = c.stop;
    bool handled = false;
    line.world.app.StartWorker([&] { handled = DuplicateIpFilter(line.world.app, "113.12.5.1"); });
    line.world.Run(400);
    EXPECT_EQ(line.Message(), c.text);
    EXPECT_EQ(line.Log(), before + "\r\n" + c.text + "\r\n");
    line.world.Run(5000);
    EXPECT_TRUE(handled);
    EXPECT_EQ(line.world.app.state.duplicateKey.Get(),
              std::string(c.mode) == "单选框_四组" ? "113.12.5.1" : "113.12.5");
    EXPECT_EQ(line.Message() == "正在为您断开，重新连接获取新IP...", c.reconnects);
  }
}

TEST(DuplicateFilterInTheWindow, UntickedOrWithoutRecordingNothingIsChecked) {
  // The filter unticked: the repeated address is logged as any other.
  {
    DynamicLine line;
    line.world.app.state.dynamicServer.Set("10.20.0.7");
    line.W().SetText("编辑框_列表结果显示", "\r\n当前IP：60.1.1.1，地区：浙江\r\n");
    line.echo.SetPool({"60.1.1.1"});
    line.Click("按钮_连接");
    line.world.Run(10000);
    EXPECT_EQ(line.Log(), "\r\n当前IP：60.1.1.1，地区：浙江\r\n\r\n当前IP：60.1.1.1，地区：浙江\r\n");
  }
  // The filter ticked, then the recording unticked by the user: no query
  // after a single connect, so no check.
  {
    DynamicLine line;
    line.world.app.state.dynamicServer.Set("10.20.0.7");
    line.Click("选择框_启动过滤重复ip");
    line.Click("选择框_记录每次连接ip");
    line.world.Run(0);
    ASSERT_TRUE(line.W().Checked("选择框_启动过滤重复ip"));
    line.Click("按钮_连接");
    line.world.Run(60000);
    EXPECT_EQ(line.echo.Requests(), 0);
    EXPECT_EQ(line.Log(), "");
  }
}

TEST(DuplicateFilterInTheWindow, AfterTheLogIsClearedTheFirstAddressIsNew) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.W().SetText("编辑框_列表结果显示", "\r\n当前IP：60.1.1.1，地区：浙江\r\n");
  line.Click("按钮_清空结果");
  line.echo.SetPool({"60.1.1.1"});
  line.Click("选择框_启动过滤重复ip");
  line.Click("按钮_连接");
  line.world.Run(10000);
  EXPECT_EQ(line.Log(), "\r\n当前IP：60.1.1.1，地区：浙江\r\n");
  EXPECT_EQ(line.world.ras.Dials().size(), 1u);
}

}  // namespace
}  // namespace rv
