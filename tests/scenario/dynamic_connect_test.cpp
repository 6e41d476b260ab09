// The dynamic window's connect: its validations, tunnel type, hand-over to
// a supervisor, the hooks it calls and the option boxes it adds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sim/sim_ras.h"
#include "support/dynamic_line.h"

namespace rv {
namespace {

using test::DynamicLine;
using test::kDynamic;

// Used both as the chosen dynamic server and as the list row's address, so every dial in these
// tests goes to this address unless SSTP appends its port.
constexpr const char* kServer = "10.20.0.1";

// Each case sets the server, list cycling, user and password, clicks connect and runs 15 s. A
// non-null notice expects exactly one box titled 特别提示, no dial and an enabled connect button. A
// null notice expects no box, one dial, and the connect button and both server lists disabled.
TEST(DynamicConnect, ValidationNoticesAndWhatRunsBeforeThem) {
  const struct {
    const char* server;
    bool listCycling;
    const char* user;
    const char* password;
    // A server of two spaces dials, so the server test looks for any text at all and does not trim
    // it.
    const char* notice;  // nullptr: it dials
  } cases[] = {
      {"", false, "bob", "pw", "请先选好【动态城市服务器地址】再连接！"},
      {"", true, "bob", "pw", nullptr},  // list cycling does not test the server
      {"  ", false, "bob", "pw", nullptr},
      {kServer, false, "", "pw", "用户名不能为空！"},
      {kServer, false, "bob", "", "密码不能为空！"},
      {kServer, false, " ", " ", nullptr},  // spaces count as content
  };
  for (const auto& c : cases) {
    DynamicLine line;
    int expiryQueries = 0;
    line.world.app.hooks.accountExpiryQuery = [&](App&) { ++expiryQueries; };
    line.FillList({{"杭州", "1", kServer}});
    line.world.app.state.dynamicServer.Set(c.server);
    // The flag starts at 1 so the check below shows that connect clears it even when a notice then
    // ends the connect.
    line.world.app.state.dynamicStop = 1;
    line.Tick("选择框_服务器列表拨号", c.listCycling);
    // With the cache box ticked, a cookie file written under the simulated browser root must be
    // gone afterwards. Its stream is closed in its own scope before the click.
    line.Tick("选择框_IE缓存和cookie");
    const std::string cookie = line.world.browser->root() + "/Cookies/bob@example.txt";
    { std::ofstream(cookie) << "session"; }
    line.W().SetText("编辑框_用户名", c.user);
    line.W().SetText("编辑框_密码", c.password);
    line.Click("按钮_连接");
    line.world.Run(15000);
    const auto boxes = line.world.dialogs->Boxes();
    SCOPED_TRACE(std::string(c.server) + "|" + c.user + "|" + c.password);
    // The expiry query, the stop flag and the cache cleanup come first.
    EXPECT_EQ(expiryQueries, 1);
    EXPECT_EQ(line.world.app.state.dynamicStop.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(cookie));
    if (c.notice) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.notice);
      EXPECT_EQ(boxes[0].title, "特别提示");
      EXPECT_TRUE(line.world.ras.Dials().empty());
      EXPECT_TRUE(line.W().Enabled("按钮_连接"));
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(line.world.ras.Dials().size(), 1u);
      // The loop variable is named c2 so that it does not hide the case c.
      for (const char* c2 : {"按钮_连接", "超级列表框_线路超级列表1", "超级列表框_线路超级列表2"})
        EXPECT_FALSE(line.W().Enabled(c2)) << c2;
    }
  }
}

// Only the two prompt captions start the query. A shown date or the in-progress caption leaves it
// alone, so a query is never started over one already running.
TEST(DynamicConnect, TheExpiryQueryStartsOnlyWhileTheDateIsNotShown) {
  const struct {
    const char* caption;
    int queries;
  } cases[] = {
      {"点击查询", 1},
      {"暂无法查询，请稍后再试！", 1},
      {"2027-03-01 10:00:00", 0},
      {"查询中...", 0},
  };
  for (const auto& c : cases) {
    DynamicLine line;
    int queries = 0;
    line.world.app.hooks.accountExpiryQuery = [&](App&) { ++queries; };
    line.W().SetText("标签_用户过期时间查询", c.caption);
    // The query is counted even though the connect stops at the missing-server notice, because it
    // runs before validation.
    line.Click("按钮_连接");  // no server chosen: the notice ends it
    line.world.Run(100);
    EXPECT_EQ(queries, c.queries) << c.caption;
  }
}

// Two full connect and disconnect rounds with SSTP must leave ":4430" appended once, not twice.
// Both dials use the suffixed address, and the protocol and the entry's strategy read 5.
TEST(DynamicConnect, SstpAppendsThePortOnceAndKeepsIt) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set(kServer);
  line.W().SelectRadio("单选框_SSTP");
  for (int connect = 0; connect < 2; ++connect) {
    line.Click("按钮_连接");
    // rfind with position 0 tests for the prefix, since the success text goes on with the interval
    // and count.
    ASSERT_TRUE(line.world.RunUntil([&] { return line.Message().rfind("已连接成功！", 0) == 0; }, 10000));
    line.Click("按钮_断开");
    ASSERT_TRUE(line.RunUntilMessage("注意：已手动停止并成功断开连接，请重新连接使用。", 5000));
    line.world.Run(3000);  // the monitor has seen the stop
  }
  EXPECT_EQ(line.world.app.state.dynamicServer.Get(), std::string(kServer) + ":4430");
  EXPECT_EQ(line.world.app.state.dynamicProtocol.load(), 5);
  EXPECT_EQ(line.world.ras.Entry(EntryName("1"))->vpnStrategy, 5u);
  EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{"10.20.0.1:4430", "10.20.0.1:4430"}));
  // The port stays with the address when another type is chosen later.
  line.W().SelectRadio("单选框_PPTP");
  line.Click("按钮_连接");
  line.world.Run(3000);
  EXPECT_EQ(line.DialedServers().back(), "10.20.0.1:4430");
  EXPECT_EQ(line.world.app.state.dynamicProtocol.load(), 1);
}

// Each mix of the timed, record and tray boxes must end in one supervisor. The tray hook runs once
// only when tray is ticked, and the monitor interval box is disabled in every case.
TEST(DynamicConnect, ASingleConnectHandsTheLineToOneSupervisor) {
  const struct {
    bool timed, record, tray;
  } cases[] = {
      {false, true, false},
      {false, false, true},
      {true, true, true},
      {true, false, false},
  };
  for (const auto& c : cases) {
    DynamicLine line;
    SCOPED_TRACE(std::to_string(c.timed) + std::to_string(c.record) + std::to_string(c.tray));
    int trays = 0;
    line.world.app.hooks.hideToTray = [&](App&) { ++trays; };
    line.echo.SetPool({"60.1.1.1"});
    line.world.app.state.dynamicServer.Set(kServer);
    line.Tick("选择框_定时连断", c.timed);
    line.Tick("选择框_记录每次连接ip", c.record);
    line.Tick("选择框_连接成功系统托盘", c.tray);
    line.Click("按钮_连接");
    ASSERT_TRUE(line.world.RunUntil([&] { return line.Connected(); }, 5000));
    line.world.Run(1000);  // the attempt's next look at the message line
    EXPECT_EQ(trays, c.tray ? 1 : 0);
    EXPECT_FALSE(line.W().Enabled("编辑框_监控时间秒"));
    // In timed mode the message names the server, the cycle counter reads 1 and its period box is
    // locked. The echo query waits for the cycle: none at connect, one 9.5 s later only when
    // recording.
    if (c.timed) {
      EXPECT_EQ(line.Message(), "连接成功，当前连接的服务器地址是【10.20.0.1】");
      EXPECT_EQ(line.Text("编辑框_连断计次"), "1");
      EXPECT_FALSE(line.W().Enabled("编辑框_连断时间秒"));
      // The cycle, not the connect, queries the address: 10 s in.
      EXPECT_EQ(line.echo.Requests(), 0);
      line.world.Run(9500);
      EXPECT_EQ(line.echo.Requests(), c.record ? 1 : 0);
      // Single-server turns: the same server is redialed after the period.
      ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 70000));
      // Run(0) lets the UI apply the second dial's counter update before it is read.
      line.world.Run(0);
      EXPECT_EQ(line.Text("编辑框_连断计次"), "2");
      EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{kServer, kServer}));
    } else {
      // Without timing there is a single dial. The log gets the address line only when recording
      // is ticked.
      EXPECT_EQ(line.world.ras.Dials().size(), 1u);
      EXPECT_EQ(line.Log(), c.record ? "\r\n当前IP：60.1.1.1，地区：浙江\r\n" : "");
    }
  }
}

// A dial that fails at state 6 leaves the service's message and keeps connect disabled for 30 s.
// Only 按钮_断开 re-enables connect and replaces the text, and its text still stands 5 s later.
TEST(DynamicConnect, ADialThatFailsLeavesItsTextUntilTheDisconnect) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set(kServer);
  line.world.ras.SetScript(kServer, sim::DialScript::FailsAt(6, sim::kErrorAuthenticationFailure));
  line.Click("按钮_连接");
  line.world.Run(30000);
  EXPECT_EQ(line.Message(), sim::SimRas::ErrorText(sim::kErrorAuthenticationFailure));
  EXPECT_FALSE(line.W().Enabled("按钮_连接"));
  line.Click("按钮_断开");
  ASSERT_TRUE(line.RunUntilMessage("注意：已手动停止并成功断开连接，请重新连接使用。", 5000));
  line.world.Run(5000);
  EXPECT_EQ(line.Message(), "注意：已手动停止并成功断开连接，请重新连接使用。");
  EXPECT_TRUE(line.W().Enabled("按钮_连接"));
}

// One character per box, in kBoxes order. For example, "10110000" with the filter clicked gives
// "00000101": the filter and recording are ticked, and redial, cut and alarm are cleared.
TEST(DynamicConnect, OptionBoxesOfTheDynamicWindow) {
  constexpr const char* kBoxes[] = {"选择框_掉线重拨", "选择框_定时连断", "选择框_是否断网", "选择框_掉线音效",
                                    "选择框_服务器列表拨号", "选择框_启动过滤重复ip", "选择框_连接成功系统托盘",
                                    "选择框_记录每次连接ip"};
  // Order: redial, timed, cut, alarm, cycling, filter, tray, record.
  const struct {
    const char* before;
    const char* clicked;
    const char* after;
  } cases[] = {
      {"10110010", "选择框_服务器列表拨号", "01001000"},  // cycling brings timed reconnection
      {"01001000", "选择框_服务器列表拨号", "00000000"},  // and takes it along when unticked
      {"10110000", "选择框_启动过滤重复ip", "00000101"},  // the filter needs the address query
      {"00000101", "选择框_启动过滤重复ip", "00000001"},  // unticked: nothing
      {"01001000", "选择框_连接成功系统托盘", "00000010"},
      {"00000010", "选择框_连接成功系统托盘", "00000000"},
      {"01001000", "选择框_定时连断", "00000000"},  // the timed box's own rule still holds
  };
  for (const auto& c : cases) {
    DynamicLine line;
    // Each box is set directly from its character in before.
    for (size_t i = 0; i < std::size(kBoxes); ++i) line.Tick(kBoxes[i], c.before[i] == '1');
    line.Click(c.clicked);
    line.world.Run(10);
    std::string after;
    // The result string is read in the same order as before and after, so the two compare position
    // by position.
    for (const char* box : kBoxes) after += line.W().Checked(box) ? '1' : '0';
    EXPECT_EQ(after, c.after) << c.before << " " << c.clicked;
  }
}

}  // namespace
}  // namespace rv
