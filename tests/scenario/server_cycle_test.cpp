// The dynamic line's server cycle: list passes over the shown list, the
// single-server turns, their stop tests and the pacing of an empty pass.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "backends/sim/sim_ras.h"
#include "support/dynamic_line.h"
#include "ui/menu_actions.h"

namespace rv {
namespace {

using sim::DialScript;
using test::DynamicLine;
using test::ServerRow;

constexpr const char* kStart = "\r\n你已勾选服务列表全自动循环拨号，正在进行中\r\n";

std::string Maintenance(const std::string& server) {
  return "\r\n" + server + "此城市 维护中 ，自动换下一个城市连接\r\n";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// List cycling ticked as the user does it, recording off unless asked.
void StartCycling(DynamicLine& line, bool record = false, const char* period = "60") {
  line.W().SetText("编辑框_连断时间秒", period);
  line.TickListCycling();
  line.Tick("选择框_记录每次连接ip", record);
  line.Click("按钮_连接");
  line.world.Run(0);
}

// Runs until `passes` list passes have begun.
bool RunPasses(DynamicLine& line, size_t passes, int64_t maxMs = 3600000) {
  return line.world.RunUntil([&] { return Count(line.Log(), kStart) >= passes; }, maxMs);
}

TEST(ServerCycle, APassDialsTheShownRowsInOrderAndSkipsMaintenance) {
  const struct {
    const char* name;
    std::vector<ServerRow> list, search;
    std::vector<std::string> dialed, skipped;  // over one pass
  } cases[] = {
      {"all rows", {{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}}, {}, {"10.20.0.1", "10.20.0.2"}, {}},
      {"search results in their order",
       {{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}, {"温州", "1", "10.20.0.3"}},
       {{"温州", "1", "10.20.0.3"}, {"杭州", "1", "10.20.0.1"}},
       {"10.20.0.3", "10.20.0.1"},
       {}},
      {"' 0 ' is skipped, '00' dialed",
       {{"杭州", " 0 ", "10.20.0.1"}, {"宁波", "00", "10.20.0.2"}, {"温州", "0", "10.20.0.3"}, {"台州", "1", "10.20.0.4"}},
       {},
       {"10.20.0.2", "10.20.0.4"},
       {"10.20.0.1", "10.20.0.3"}},
      {"the last rows under maintenance",
       {{"杭州", "1", "10.20.0.1"}, {"宁波", "0", "10.20.0.2"}, {"温州", "0", "10.20.0.3"}},
       {},
       {"10.20.0.1"},
       {"10.20.0.2", "10.20.0.3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicLine line;
    line.FillList(c.list);
    if (!c.search.empty()) line.ShowSearch(c.search);
    StartCycling(line);
    ASSERT_TRUE(RunPasses(line, 3));
    // Two whole passes, each dialing its rows once; the third has begun.
    std::vector<std::string> twice = c.dialed;
    twice.insert(twice.end(), c.dialed.begin(), c.dialed.end());
    const auto dialed = line.DialedServers();
    ASSERT_GE(dialed.size(), twice.size());
    EXPECT_EQ(std::vector<std::string>(dialed.begin(), dialed.begin() + twice.size()), twice);
    // A row's maintenance line is logged in the first pass only: its
    // status has not changed since.
    std::string firstPass = kStart, laterPass = kStart;
    for (const auto& server : c.list) {
      if (std::find(c.skipped.begin(), c.skipped.end(), server.address) != c.skipped.end()) {
        firstPass += Maintenance(server.address);
      } else if (std::find(c.dialed.begin(), c.dialed.end(), server.address) != c.dialed.end()) {
        firstPass += "\r\n【" + server.address + "】";
        laterPass += "\r\n【" + server.address + "】";
      }
    }
    if (c.search.empty()) {
      EXPECT_EQ(line.Log().rfind(firstPass + laterPass + kStart, 0), 0u) << line.Log();
    }
    EXPECT_EQ(line.Text("编辑框_连断计次"), std::to_string(2 * c.dialed.size() + 1));
  }
}

TEST(ServerCycle, EachRowLastsThePeriodAndTheCountFollowsTheDials) {
  const struct {
    const char* period;
    bool record;
    int64_t rowMs;
  } cases[] = {
      {"60", true, 60000},
      {"60", false, 55000},
      {"20", true, 20000},  // no wait for the period beyond the fixed ones
      {"5", true, 20000},
      {"29.9", false, 24000},  // the fraction is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    DynamicLine line;
    line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}});
    StartCycling(line, c.record, c.period);
    EXPECT_EQ(line.Text("编辑框_连断计次"), "1");
    EXPECT_FALSE(line.W().Enabled("编辑框_连断时间秒"));
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 1000));
    const int64_t first = line.Now();
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 120000));
    EXPECT_EQ(line.Now() - first, c.rowMs);
    EXPECT_EQ(line.Text("编辑框_连断计次"), "2");
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 3; }, 120000));
    EXPECT_EQ(line.Now() - first, 2 * c.rowMs);
    EXPECT_EQ(line.Text("编辑框_连断计次"), "3");
  }
}

TEST(ServerCycle, AFailedRowIsReportedAndTheNextRowUsesTheNextEntry) {
  for (bool record : {false, true}) {
    DynamicLine line;
    line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}});
    line.world.ras.SetScript("10.20.0.1", DialScript::FailsAt(6, sim::kErrorAuthenticationFailure));
    StartCycling(line, record);
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 120000));
    const std::string failed = record ? "\r\n本次连接失败！下一步进行中...\r\n连接失败不查询IP值，继续进行...\r\n"
                                      : "\r\n本次连接失败！下一步进行中...";
    EXPECT_EQ(line.Log(), std::string(kStart) + "\r\n【10.20.0.1】" + failed + "\r\n【10.20.0.2】");
    EXPECT_EQ(line.world.ras.Dials()[1].entry, EntryName("2"));
    EXPECT_EQ(line.world.ras.Dials()[1].phonebook, "c:\\pptp.pbk");
  }
}

TEST(ServerCycle, SstpIsDialedAsL2tpAndTheWindowShowsL2tp) {
  DynamicLine line;
  line.FillList({{"杭州", "1", "10.20.0.1"}});
  line.W().SelectRadio("单选框_SSTP");
  StartCycling(line);
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 1000));
  EXPECT_EQ(line.world.app.state.dynamicProtocol.load(), 3);
  EXPECT_EQ(line.world.ras.Entry(EntryName("1"))->vpnStrategy, 3u);
  EXPECT_TRUE(line.W().Checked("单选框_L2TP"));
  EXPECT_FALSE(line.W().Checked("单选框_SSTP"));
  EXPECT_FALSE(line.W().Checked("单选框_PPTP"));
  // A pass dials the row's address as it stands: no port is appended.
  EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{"10.20.0.1"}));
}

TEST(ServerCycle, DisconnectDuringTheTenSecondWaitEndsTheWorkerAtOnce) {
  DynamicLine line;
  line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}});
  StartCycling(line);
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 1000));
  const int64_t dialed = line.Now();
  line.world.Run(4000);
  line.Click("按钮_断开");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.sched.LiveProgramThreads() == 1; }, 20000));
  EXPECT_LT(line.Now() - dialed, 10000);
  line.world.Run(10000);
  EXPECT_EQ(line.Message(), "注意：已手动停止并成功断开连接，请重新连接使用。");
  EXPECT_TRUE(line.W().Enabled("编辑框_连断时间秒"));
  EXPECT_TRUE(line.W().Enabled("按钮_连接"));
  line.world.Run(120000);
  EXPECT_EQ(line.world.ras.Dials().size(), 1u);
  EXPECT_EQ(line.world.app.state.dynamicSession.Owner(), SupervisorRole::None);
}

TEST(ServerCycle, APassWithNothingToDialWaitsOnePeriodBeforeTheNext) {
  const struct {
    const char* name;
    std::vector<ServerRow> list, search;
    bool searchShown;
    const char* period;
    int64_t pauseMs;
  } cases[] = {
      {"an empty list", {}, {}, false, "60", 60000},
      {"a search without a match", {{"杭州", "1", "10.20.0.1"}}, {}, true, "60", 60000},
      {"every row under maintenance", {{"杭州", "0", "10.20.0.1"}}, {}, false, "30", 30000},
      {"a period below 20 s", {}, {}, false, "0", 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicLine line;
    line.FillList(c.list);
    if (c.searchShown) line.ShowSearch(c.search);
    StartCycling(line, false, c.period);
    ASSERT_TRUE(RunPasses(line, 1, 1000));
    const int64_t first = line.Now();
    line.world.Run(0);
    EXPECT_EQ(line.Message(), "列表中没有可连接的城市服务器（列表为空或都在维护中），" +
                                  std::to_string(c.pauseMs / 1000) + "秒后重新开始循环...");
    // An hour of passes with nothing to dial leaves the log as the first
    // pass wrote it, and dials nothing.
    const std::string afterFirst = line.Log();
    line.world.Run(3600000);
    EXPECT_EQ(line.Log(), afterFirst);
    EXPECT_EQ(Count(line.Log(), kStart), 1u);
    EXPECT_TRUE(line.world.ras.Dials().empty());
    EXPECT_EQ(line.Text("编辑框_连断计次"), "1");
    // A pass a period: a city that comes up is dialed by the next pass,
    // one pause after the pass before it.
    const int64_t hourLater = line.Now();
    const std::vector<ServerRow> running = {{"宁波", "1", "10.20.0.9"}};
    if (c.searchShown)
      line.ShowSearch(running);
    else
      line.FillList(running);
    ASSERT_TRUE(line.world.RunUntil([&] { return !line.world.ras.Dials().empty(); }, 2 * c.pauseMs));
    EXPECT_EQ((line.Now() - first) % c.pauseMs, 0) << line.Now() - hourLater;
    EXPECT_EQ(Count(line.Log(), kStart), 1u);
    // The pause is a wait like the others: a disconnect ends it.
    line.Click("按钮_断开");
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.sched.LiveProgramThreads() == 1; }, c.pauseMs + 1000));
  }
}

TEST(ServerCycle, AListShortenedDuringAPassEndsThePassInsteadOfDialingNothing) {
  DynamicLine line;
  line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}, {"温州", "1", "10.20.0.3"}});
  StartCycling(line, false, "20");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 1; }, 1000));
  // A reload meanwhile brings one row only; the pass counted three.
  line.FillList({{"台州", "1", "10.20.0.4"}});
  ASSERT_TRUE(RunPasses(line, 3, 600000));
  // The first pass ended after its first row; the next ones have one row.
  EXPECT_EQ(line.DialedServers(), (std::vector<std::string>{"10.20.0.1", "10.20.0.4", "10.20.0.4"}));
}

// 刷新列表 empties list 1 until the download is in; a pass that reaches its
// next row meanwhile waits for the load instead of taking the emptied list
// for a shorter one and starting over at the first city.
TEST(ServerCycle, AReloadDuringAPassIsWaitedForAndThePassGoesOn) {
  const std::vector<ServerRow> cities = {{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}, {"温州", "1", "10.20.0.3"}};
  const std::string json = R"([{"name":"杭州","status":"1","address":"10.20.0.1"},)"
                           R"({"name":"宁波","status":"1","address":"10.20.0.2"},)"
                           R"({"name":"温州","status":"1","address":"10.20.0.3"}])";
  DynamicLine line;
  line.world.app.platform.http = &line.world.http;  // the list site; no address query here
  line.world.http.Serve(line.world.app.config.provider.serverList, json, 2500);
  line.FillList(cities);
  StartCycling(line, false, "20");
  // The first row is hung up; 5 s later the pass reads its next row. The
  // reload runs from 3.5 s to 6 s.
  ASSERT_TRUE(line.RunUntilMessage("正在自动断开连接...", 60000));
  line.world.Run(3500);
  line.Click("按钮_刷新服务器列表");
  line.world.Run(1000);
  ASSERT_EQ(line.W().RowCount("超级列表框_线路超级列表1"), 0) << "the reload is under way";
  ASSERT_TRUE(RunPasses(line, 2, 600000));
  const std::vector<std::string> dialed = line.DialedServers();
  ASSERT_GE(dialed.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(dialed.begin(), dialed.begin() + 3),
            (std::vector<std::string>{"10.20.0.1", "10.20.0.2", "10.20.0.3"}));
  EXPECT_EQ(line.world.app.state.serverCount.load(), 3);
}

// 退出 at any moment of a pass (a dial, its waits, the address query, a
// rejected repeat's reconnect, the hang-up, a skipped row) ends the program
// with no connection left up or being dialed.
TEST(ServerCycle, AnExitAtAnyMomentOfAPassLeavesNoConnection) {
  for (int64_t at = 0; at <= 45000; at += 500) {
    SCOPED_TRACE("退出 " + std::to_string(at) + " ms into the cycle");
    DynamicLine line;
    line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "0", "10.20.0.2"}, {"温州", "1", "10.20.0.3"}});
    line.echo.SetPool({"60.1.1.1", "60.1.1.1", "60.1.1.2"});
    line.Click("选择框_启动过滤重复ip");
    StartCycling(line, true, "20");
    line.world.Run(at);
    line.world.Menu(test::kDynamic, kActExit);
    ASSERT_TRUE(line.world.RunUntil([&] { return line.world.sched.ProcessEnded(); }, 60000));
    line.world.Run(5000);  // the phonebook tool's last hang-up
    EXPECT_TRUE(line.world.ras.Connections().empty());
  }
}

TEST(ServerCycle, TheModeIsDecidedAtEveryTurn) {
  DynamicLine line;
  line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}});
  line.world.app.state.dynamicServer.Set("10.30.0.9");
  line.W().SetText("编辑框_连断时间秒", "30");
  line.Tick("选择框_定时连断");
  line.Tick("选择框_记录每次连接ip", false);
  line.Click("按钮_连接");
  // Single-server turns of the chosen server...
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 2; }, 120000));
  EXPECT_EQ(line.Log(), "");
  // ...until list cycling is ticked: the turn under way (it began with the
  // redial) ends as it began, the next one is a list pass.
  line.Tick("选择框_服务器列表拨号");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 5; }, 120000));
  EXPECT_EQ(line.DialedServers(),
            (std::vector<std::string>{"10.30.0.9", "10.30.0.9", "10.30.0.9", "10.20.0.1", "10.20.0.2"}));
  EXPECT_EQ(Count(line.Log(), kStart), 1u);
  // Unticked again during the pass's last row: the turns go on with the
  // last server dialed.
  line.Tick("选择框_服务器列表拨号", false);
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.ras.Dials().size() == 7; }, 240000));
  EXPECT_EQ(line.DialedServers()[5], "10.20.0.2");
  EXPECT_EQ(line.DialedServers()[6], "10.20.0.2");
  EXPECT_EQ(Count(line.Log(), kStart), 1u);
}

TEST(ServerCycle, ARepeatedAddressInAPassIsLoggedAndItsRowHungUpEarly) {
  DynamicLine line;
  line.FillList({{"杭州", "1", "10.20.0.1"}, {"宁波", "1", "10.20.0.2"}, {"温州", "1", "10.20.0.3"}});
  line.echo.SetPool({"60.1.1.1", "60.1.1.1", "60.1.1.2"});
  line.Click("选择框_启动过滤重复ip");
  StartCycling(line, true);
  const std::string duplicate = "本次IP：60.1.1.1为重复IP，正在为您断开，重新连接获取新IP...";
  ASSERT_TRUE(line.world.RunUntil([&] { return line.Log().find(duplicate) != std::string::npos; }, 200000));
  const int64_t found = line.Now();
  EXPECT_EQ(line.Message(), duplicate);
  // The reconnect hangs the row up 2.5 s later, long before the pass would.
  ASSERT_TRUE(line.world.RunUntil([&] { return !line.Connected(); }, 5000));
  EXPECT_LE(line.Now() - found, 2500);
  ASSERT_TRUE(line.RunUntilMessage("正在为您断开，重新连接获取新IP...", 5000));
  line.world.Run(10000);
  EXPECT_EQ(line.world.ras.Dials().size(), 2u);  // no dial of its own in a cycle
  ASSERT_TRUE(RunPasses(line, 2));
  EXPECT_EQ(line.Log(), std::string(kStart) +
                            "\r\n【10.20.0.1】\r\n当前IP：60.1.1.1，地区：浙江\r\n"
                            "\r\n【10.20.0.2】\r\n" + duplicate + "\r\n"
                            "\r\n【10.20.0.3】\r\n当前IP：60.1.1.2，地区：浙江\r\n" + kStart +
                            "\r\n【10.20.0.1】");
  // The row after the duplicate is dialed under the next entry name.
  const auto dials = line.world.ras.Dials();
  ASSERT_EQ(dials.size(), 4u);
  EXPECT_EQ(dials[1].entry, EntryName("1"));
  EXPECT_EQ(dials[2].entry, EntryName("2"));
  EXPECT_EQ(line.Text("编辑框_连断计次"), "4");
}

// A day of list cycling over 50 servers, some under maintenance, with dial
// failures, drops and an address pool that repeats itself often.
TEST(ServerCycle, SoakADayOfCyclingWithFailuresDropsAndRepeats) {
  DynamicLine line;
  std::mt19937 random(20261212);
  std::vector<ServerRow> rows;
  std::set<std::string> underMaintenance;
  for (int i = 1; i <= 50; ++i) {
    const std::string address = "10.20.1." + std::to_string(i);
    const bool down = i % 7 == 0 || i == 50;
    if (down) underMaintenance.insert(address);
    rows.push_back({"城市" + std::to_string(i), down ? "0" : "1", address});
  }
  line.FillList(rows);
  line.echo.SetSource([&random] { return "60.1.1." + std::to_string(std::uniform_int_distribution<int>(1, 300)(random)); });
  line.Click("选择框_启动过滤重复ip");
  StartCycling(line, true, "30");
  std::uniform_int_distribution<int> pick(1, 50), fate(0, 9);
  for (int64_t elapsed = 0; elapsed < 24 * 3600000LL; elapsed += 600000) {
    // Every ten minutes a few servers change how they answer.
    for (int k = 0; k < 5; ++k) {
      const std::string address = "10.20.1." + std::to_string(pick(random));
      const int f = fate(random);
      line.world.ras.SetScript(address, f < 2   ? DialScript::FailsAt(6, sim::kErrorAuthenticationFailure)
                                        : f < 3 ? DialScript::NeverAnswers()
                                        : f < 5 ? DialScript::Connects().DropsAfter(8000)
                                                : DialScript::Connects());
    }
    line.world.Run(600000);
  }
  const std::string log = line.Log();
  const auto dials = line.world.ras.Dials();
  EXPECT_GT(dials.size(), 2000u);
  for (const auto& d : dials) ASSERT_EQ(underMaintenance.count(d.server), 0u) << d.server;
  // No address line for an address that was logged already.
  size_t lines = 0, duplicates = Count(log, "为重复IP，正在为您断开");
  std::set<std::string> logged;
  const std::string mark = "\r\n当前IP：";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const size_t begin = at + mark.size();
    const std::string address = log.substr(begin, log.find("，", begin) - begin);
    if (address.empty()) continue;  // the address query found nothing
    ++lines;
    ASSERT_TRUE(logged.insert(address).second) << address;
  }
  EXPECT_GT(lines, 200u);
  EXPECT_GT(duplicates, 100u);
  // Every worker ends within one wait (10 s here) of the disconnect.
  const int64_t stopAt = line.Now();
  line.Click("按钮_断开");
  ASSERT_TRUE(line.world.RunUntil([&] { return line.world.sched.LiveProgramThreads() == 1; }, 11000));
  EXPECT_LE(line.Now() - stopAt, 10500);
  EXPECT_EQ(line.world.app.state.dynamicSession.Owner(), SupervisorRole::None);
}

}  // namespace
}  // namespace rv
