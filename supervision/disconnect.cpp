/*
 * Ends and renews a line through its LineSession. Disconnect ends the run before it hangs up. The
 * timed loop repeats turns while its ticket lives, and any wait inside a turn that returns false
 * ends both the turn and the loop.
 */
#include "supervision/disconnect.h"

#include <cmath>

#include "core/control_text.h"
#include "core/controls.h"
#include "core/notice_box.h"
#include "supervision/alarm.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/line_ops.h"
#include "supervision/results_log.h"
#include "vpn/vpn.h"

namespace rv {

void Disconnect(App& app, Line line) {
  Form& w = app.Window(line);
  w.SetTextColor(ctl::kMessageLine, kBlack);
  w.SetEnabled(ctl::kDisconnect, false);
  LineSession& session = app.Session(line);
  // Ending the run first makes the monitor's ticket dead before the hang-up, so LinkMonitor
  // returns instead of treating the hang-up as a drop and redialing or sounding the alarm.
  session.EndRun();
  session.Enter(LineState::Stopping);
  SetMessage(app, line, "注意：正在断开中...【还没断开完成不要点击连接！】");
  HangUpCurrentConnection(app);
  PumpingWait(app.rt(), 500);
  HangUpLineEntry(app, line);
  w.SetEnabled(ctl::kMonitorInterval, true);
  w.SetEnabled(ctl::kReconnectPeriod, true);
  StopAlarm(app);
  GiveLineBack(app, line);
  session.LinkDown();
  session.DialEnded();
  session.Enter(LineState::Idle);
  SetMessage(app, line, "注意：已手动停止并成功断开连接，请重新连接使用。");
  w.SetEnabled(ctl::kDisconnect, true);
}

int64_t PeriodHoldMs(Form& w) {
  const double period = DecimalValue(w.Text(ctl::kReconnectPeriod));
  // For example, a period of 30.9 is truncated to 30, leaving 10 s to hold. TimedReconnectTurn
  // holds only when the result is positive.
  return SecondsToMs(std::trunc(period) - 20);
}

namespace {

// After a failed timed dial: pause 7 s, rotate to the next entry name, rewrite the entry at once,
// and say nothing about a skipped address query.
constexpr FailedDial kFailedTimedDial{"本次连接失败！下一步进行中...", "\r\n本次连接失败！不查询ip\r\n", 7000, true, 0};

}  // namespace

bool TimedReconnectTurn(App& app, Line line, Ticket ticket) {
  Form& w = app.Window(line);
  LineSession& session = app.Session(line);
  auto wait = [&](int64_t ms) { return session.Wait(ticket, ms); };
  // The last dial failed: it is retried on the next entry name.
  if (AwaitDial(app, line, ticket, kFailedTimedDial) == DialOutcome::Ended) return false;
  // After a failed dial the entry is down, so the loop is skipped and the rotated entry is
  // redialed. Otherwise the loop hangs up and rechecks every 2 s until the entry is down.
  while (IsEntryConnected(app, LineEntryName(app, line))) {
    if (Recording(app, line)) {
      StartIpQuery(app, line);
      if (!wait(5000)) return false;
    }
    if (const int64_t hold = PeriodHoldMs(w); hold > 0 && !wait(hold)) return false;
    session.Enter(LineState::Rotating);
    SetMessage(app, line, "正在自动断开连接...");
    HangUpCurrentConnection(app);
    session.LinkDown();
    if (!wait(2000)) return false;
  }
  if (!session.Live(ticket)) return false;
  session.Enter(LineState::Rotating);
  SetMessage(app, line,
             "已自动断开，正在进行自动连接，服务器地址【" + TrimSpaces(app.state.Server(line).Get()) + "】");
  if (!wait(3000)) return false;
  // The entry is dialed as it was written last.
  DialLine(app, line, ticket);
  return session.Live(ticket);
}

void TimedReconnectLoop(App& app, Ticket ticket) {
  constexpr Line line = Line::Static;
  Form& w = app.Window(line);
  LineSession& session = app.Session(line);
  // The counter shows the cycle in progress: 1 at the start, raised after each turn that redialed.
  int cycle = 1;
  w.SetText(ctl::kReconnectCount, "1");
  w.SetEnabled(ctl::kReconnectPeriod, false);
  while (session.Live(ticket)) {
    if (w.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app);
    if (!TimedReconnectTurn(app, line, ticket)) return;
    ++cycle;
    w.SetText(ctl::kReconnectCount, std::to_string(cycle));
  }
}

void DropTest(App& app, Line line) {
  HangUpCurrentConnection(app);
  PumpingWait(app.rt(), 500);
  SetMessage(app, line,
             line == Line::Static
                 ? "注意：测试掉线完成，要测试掉线同时断开本地连接的，必须勾选上【掉线断网】才有效！"
                 : "注意：测试掉线完成，要测试掉线同时禁用本地网络的，必须勾选上【掉线断网】才有效！");
}

namespace {

// Resets a box whose value lies below its least value and says so.
void ValidateAtLeast(App& app, Form& w, const char* box, double least, const char* reset,
                     const char* notice) {
  // Values up to kIntervalTolerance below the least still pass. For example, 0.0001 passes for the
  // monitor interval, while 19.9 in the period box is reset to 30.
  if (DecimalValue(w.Text(box)) - least >= -kIntervalTolerance) return;
  w.SetText(box, reset);
  NoticeBox(app, notice, std::nullopt, std::string("特别提示"));
}

}  // namespace

void ValidateMonitorInterval(App& app, Form& window) {
  ValidateAtLeast(app, window, ctl::kMonitorInterval, 0.0001, "0.1",
                  "不能小于0.0001秒！请重填时间，建议0.01秒以上!");
}

void ValidateReconnectPeriod(App& app, Form& window) {
  ValidateAtLeast(app, window, ctl::kReconnectPeriod, 20, "30",
                  "不能小于20秒！请重填大于等于20秒的时间，建议30秒以上!");
}

}  // namespace rv
