// The line invariants every World checks (support/line_checks.h) find each
// kind of breach, with a text that says what happened: the program never
// commits these, so each is staged here past the program's own guards.
#include <gtest/gtest.h>

#include "backends/sim/sim_ras.h"
#include "support/static_line.h"
#include "vpn/vpn.h"

namespace rv {
namespace {

using sim::DialScript;
using test::StaticLine;

// One breach was seen, and its text holds `part`; forgotten then, so that
// the world's end does not fail the test.
void ExpectOneBreach(test::World& world, const std::string& part) {
  const std::vector<std::string> seen = world.checks.Take();
  ASSERT_EQ(seen.size(), 1u) << (seen.empty() ? "none" : seen[0]) << " (looked for: " << part << ")";
  EXPECT_NE(seen[0].find(part), std::string::npos) << seen[0];
}

TEST(LineChecks, AWorkerOfAnEndedRunActingIsABreachOthersAreNot) {
  StaticLine line;
  LineSession& session = line.world.app.Session(Line::Static);
  const Ticket run = session.BeginRun();
  // A live worker and the UI thread may act.
  StartBoundWorker(line.world.sched, session, run, false, [&] {
    line.world.app.platform.process->StartHidden("ping live");
    line.world.sched.Pause(1000);
    line.world.app.platform.process->StartHidden("ping late");
  });
  line.world.OnUi([&] { line.world.app.platform.process->StartHidden("ping ui"); });
  line.world.Run(500);
  EXPECT_EQ(line.world.checks.ViolationCount(), 0);
  session.EndRun();
  line.world.Run(1000);
  ExpectOneBreach(line.world, "(run 1 lease 0; the static line is at run 1, stopped) acted: process ping late");
}

TEST(LineChecks, TwoDialsOfTheLineInFlightAndTwoLinksUpAreBreaches) {
  StaticLine line;
  App& app = line.world.app;
  line.world.ras.SetScript(test::kServerAddress, DialScript::NeverAnswers());
  line.Click("按钮_连接");
  line.world.Run(2000);  // the connect's dial hangs
  line.world.ras.SetScript(test::kServerAddress, DialScript::Connects());
  auto dialAnother = [&](const std::string& suffix) {
    WriteVpnEntry(app, EntryName(suffix), "alice", "secret", test::kServerAddress, kPptp);
    DialVpnEntry(app, EntryName(suffix), "alice", "secret", line.W(), "编辑框_接收信息");
  };
  dialAnother("7");
  ExpectOneBreach(line.world, "two dials of the line in flight");

  // The hanging dial ends; "7" comes up.
  for (const sim::SimConnection& c : line.world.ras.Connections())
    if (c.entry == EntryName("1")) line.world.ras.HangUp(c.handle);
  line.world.Run(5000);
  dialAnother("8");
  EXPECT_EQ(line.world.checks.ViolationCount(), 0);  // dialing beside a link is no breach yet
  line.world.Run(5000);
  ExpectOneBreach(line.world, "two links of the line up");

  // Another entry's connection is not the line's.
  WriteVpnEntry(app, "其他连接", "alice", "secret", test::kServerAddress, kPptp);
  DialVpnEntry(app, "其他连接", "alice", "secret", line.W(), "编辑框_接收信息");
  line.world.Run(5000);
  EXPECT_EQ(line.world.checks.ViolationCount(), 0);
}

TEST(LineChecks, TwoLiveSupervisorsAndALingeringRetiredOneAreBreaches) {
  StaticLine line;
  LineSession& session = line.world.app.Session(Line::Static);
  const Ticket run = session.BeginRun();
  const Ticket lease = *session.Claim(run, SupervisorRole::Monitor);
  // Two supervisors started on one lease both hold the line.
  for (int i = 0; i < 2; ++i)
    StartBoundWorker(line.world.sched, session, lease, true, [&session, lease] { session.Wait(lease, 60000); });
  line.world.Run(100);
  ExpectOneBreach(line.world, "two supervisors hold the static line");

  // A supervisor that waits on anything but its ticket outlives its retirement.
  const Ticket next = *session.Claim(run, SupervisorRole::Monitor);
  StartBoundWorker(line.world.sched, session, next, true, [&line] { line.world.sched.Pause(5000); });
  line.world.Run(100);
  EXPECT_EQ(line.world.checks.ViolationCount(), 0);  // the two on the first lease retired at once
  session.Claim(run, SupervisorRole::Cycle);
  line.world.Run(6000);
  ExpectOneBreach(line.world, "still alive");
}

}  // namespace
}  // namespace rv
