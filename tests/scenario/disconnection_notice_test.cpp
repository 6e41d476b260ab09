// The link monitor woken by the service's notice that a connection ended:
// a drop is declared at once at any interval, with the texts, log lines and
// actions of a drop found by the checks; without notices the checks alone
// find it, as they always have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sim/sim_ras.h"
#include "supervision/alarm.h"
#include "support/message_line_recorder.h"
#include "support/static_line.h"

namespace rv {
namespace {

using sim::DisconnectionNotices;
using test::StaticLine;

constexpr const char* kBackToLocal = "注意：已断开连接！已回到本地连接ip，请重新【连接】换ip！";
constexpr const char* kDisconnected = "注意：已手动停止并成功断开连接，请重新连接使用。";

int Count(StaticLine& line) { return std::atoi(line.Text("编辑框_监控计次").c_str()); }

// Each listing of the connections costs a millisecond, as the service takes
// time to answer; a drop is then declared after the two listings of the
// detection, whatever the interval.
TEST(DisconnectionNotice, ADropIsDeclaredAfterTheTwoListingsItTakesAtAnyInterval) {
  const struct {
    const char* interval;
    int64_t dropAfterMs;  // from the first check: well inside a wait
  } cases[] = {{"0.5", 1234}, {"30", 45678}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    StaticLine line;
    line.checked.listingCostMs = 1;
    line.W().SetText("编辑框_监控时间秒", c.interval);
    ASSERT_TRUE(line.ConnectAndWatch());
    line.world.Run(c.dropAfterMs);
    const int count = Count(line);
    const int listings = line.checked.listings;
    line.world.ras.DropConnection(EntryName("1"));
    const int64_t dropped = line.Now();
    ASSERT_TRUE(line.RunUntilMessage(kBackToLocal, 100));
    EXPECT_EQ(line.Now() - dropped, 2);
    EXPECT_EQ(line.checked.listings - listings, 2);
    EXPECT_EQ(Count(line), count);
    EXPECT_TRUE(line.Enabled("按钮_连接"));
    EXPECT_TRUE(line.Enabled("编辑框_监控时间秒"));
    EXPECT_EQ(line.W().TextColor("编辑框_接收信息"), kBlack);
    line.world.Run(100);
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), 0);
    EXPECT_EQ(line.world.sched.LiveProgramThreads(), 1);
  }
}

// What a drop brings (texts in order, log lines, dials, cut, alarm) is the
// same whether a notice or the next check finds it; only the moment differs.
TEST(DisconnectionNotice, ADropFoundByANoticeReadsAsOneFoundByTheChecks) {
  struct Outcome {
    std::vector<std::string> texts;
    std::string log;
    size_t dials = 0;
    std::vector<std::string> netActions;
    bool alarm = false;
    int64_t declaredAfterMs = 0;
  };
  const struct {
    const char* ticked;
    std::vector<const char*> boxes;
    const char* until;  // the text the drop's handling ends with
  } cases[] = {
      {"nothing", {}, kBackToLocal},
      {"redial and record", {"选择框_掉线重拨", "选择框_记录每次连接ip"}, "已重拨连接成功，继续进行监控中..."},
      {"cut network", {"选择框_是否断网"}, "禁用本地WLAN【即WIFI】和禁用本地连接都已完成！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticked);
    auto run = [&](DisconnectionNotices notices) {
      StaticLine line;
      line.world.ras.SetDisconnectionNotices(notices);
      for (const char* box : c.boxes) line.Click(box);
      line.world.net.Add("WLAN", 2);
      line.world.net.Add("本地连接", 2);
      EXPECT_TRUE(line.ConnectAndWatch());
      test::MessageLineRecorder texts(line.W());
      line.world.Run(1200);
      line.world.ras.DropConnection(EntryName("1"));
      const int64_t dropped = line.Now();
      EXPECT_TRUE(line.world.RunUntil(
          [&] { return line.Message() == "注意：出现掉线情况，正在拼命为您重拨修复中..." || line.Enabled("按钮_连接"); },
          5000));
      Outcome o;
      o.declaredAfterMs = line.Now() - dropped;
      EXPECT_TRUE(line.RunUntilMessage(c.until, 30000));
      o.texts = texts.Texts();
      o.log = line.Appended();
      o.dials = line.world.ras.Dials().size();
      o.netActions = line.world.net.Actions();
      o.alarm = AlarmPlaying(line.world.app);
      return o;
    };
    const Outcome notified = run(DisconnectionNotices::Delivered);
    const Outcome polled = run(DisconnectionNotices::Refused);
    EXPECT_EQ(notified.declaredAfterMs, 0);
    EXPECT_EQ(polled.declaredAfterMs, 300);  // the check at 1500 ms
    EXPECT_EQ(notified.texts, polled.texts);
    EXPECT_EQ(notified.log, polled.log);
    EXPECT_EQ(notified.dials, polled.dials);
    EXPECT_EQ(notified.netActions, polled.netActions);
    EXPECT_EQ(notified.alarm, polled.alarm);
  }
}

// A service that cannot notify, or takes the registration and never tells:
// the checks come at the interval and find the drop at the next one.
TEST(DisconnectionNotice, WithoutNoticesTheChecksAloneFindTheDropAsBefore) {
  for (DisconnectionNotices notices : {DisconnectionNotices::Refused, DisconnectionNotices::Silent}) {
    SCOPED_TRACE(static_cast<int>(notices));
    StaticLine line;
    line.world.ras.SetDisconnectionNotices(notices);
    ASSERT_TRUE(line.ConnectAndWatch());
    const int64_t first = line.Now();
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), notices == DisconnectionNotices::Silent ? 1 : 0);
    line.world.ras.DropAt(EntryName("1"), 1200);
    ASSERT_TRUE(line.RunUntilMessage(kBackToLocal, 5000));
    EXPECT_EQ(line.Now() - first, 1500);
    EXPECT_EQ(Count(line), 3);  // at 0, 500 and 1000 ms
    line.world.Run(1);
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), 0);
  }
}

// The end of some other connection wakes the monitor; its check finds the
// line up and counts it, and the checks go on at the interval from there.
TEST(DisconnectionNotice, AnotherConnectionEndingBringsACheckThatFindsTheLineUp) {
  for (bool hungUp : {true, false}) {
    SCOPED_TRACE(hungUp ? "hung up" : "dropped");
    StaticLine line;
    const RasHandle other = line.world.ras.AddForeignConnection("公司专线");
    line.W().SetText("编辑框_监控时间秒", "30");
    ASSERT_TRUE(line.ConnectAndWatch());
    line.world.Run(12000);
    ASSERT_EQ(Count(line), 1);
    if (hungUp)
      line.world.ras.HangUp(other);
    else
      line.world.ras.DropConnection("公司专线");
    line.world.Run(0);
    EXPECT_EQ(Count(line), 2);
    EXPECT_EQ(line.Message(), "已连接成功！正在每30秒检测一次，目前第2次正常！");
    EXPECT_FALSE(line.Enabled("按钮_连接"));
    line.world.Run(29999);
    EXPECT_EQ(Count(line), 2);
    line.world.Run(1);
    EXPECT_EQ(Count(line), 3);
  }
}

// 按钮_断开 ends the monitor's run, which ends its wait at once (a service
// that never tells changes nothing there), and the monitor withdraws its
// registration as it ends.
TEST(DisconnectionNotice, TheMonitorEndedByDisconnectLeavesNoRegistrationBehind) {
  for (DisconnectionNotices notices : {DisconnectionNotices::Delivered, DisconnectionNotices::Silent}) {
    SCOPED_TRACE(static_cast<int>(notices));
    StaticLine line;
    line.world.ras.SetDisconnectionNotices(notices);
    line.W().SetText("编辑框_监控时间秒", "30");
    ASSERT_TRUE(line.ConnectAndWatch());
    line.world.Run(5000);
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), 1);
    line.Click("按钮_断开");
    ASSERT_TRUE(line.RunUntilMessage(kDisconnected, 2000));
    line.world.Run(1000);
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), 0);
    EXPECT_EQ(line.world.sched.LiveProgramThreads(), 1);
    line.world.Run(30000);
    EXPECT_EQ(line.world.ras.NoticeRegistrations(), 0);
    EXPECT_EQ(line.world.sched.LiveProgramThreads(), 1);
    EXPECT_EQ(line.Message(), kDisconnected);
  }
}

}  // namespace
}  // namespace rv
