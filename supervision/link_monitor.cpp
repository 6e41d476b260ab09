#include "supervision/link_monitor.h"

#include "core/control_text.h"
#include "core/controls.h"
#include "supervision/alarm.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnection_notice.h"
#include "supervision/line_ops.h"
#include "supervision/monitor_pause.h"
#include "supervision/results_log.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

// The detection passes: true when the link was found down twice, false when
// the monitor's ticket ended (a disconnect, a later connect, or another
// supervisor took the line). A notice that a connection ended cuts the
// interval short: the next check comes at once.
bool LinkDropped(App& app, Line line, Ticket ticket, DisconnectionNotice& notice) {
  Form& w = app.Window(line);
  LineSession& session = app.Session(line);
  int count = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    if (!session.Live(ticket)) return false;
    // A failed check ends the pass; the next pass checks again at once.
    while (IsEntryConnected(app, LineEntryName(app, line))) {
      ++count;
      w.SetTextColor(ctl::kMessageLine, RandomMessageColor(app));
      const std::string interval = w.Text(ctl::kMonitorInterval);
      SetMessage(app, line,
                 "已连接成功！正在每" + TrimSpaces(interval) + "秒检测一次，目前第" +
                     std::to_string(count) + "次正常！");
      w.SetText(ctl::kMonitorCount, std::to_string(count));
      if (!notice.Wait(ticket, MonitorPauseMs(w))) return false;
    }
  }
  return true;
}

constexpr FailedDial kFailedRedial{"本次重拨连接失败！下一步进行中...", "\r\n本次重拨连接失败！下一步进行中...", 2000,
                                   false, 1000};

// Redials until the link is back. With recording ticked a new monitor takes
// the line over once it is back; without, the line stays up unsupervised,
// as it was chosen.
void RedialLoop(App& app, Line line, Ticket ticket) {
  LineSession& session = app.Session(line);
  session.Enter(LineState::Redialing);
  while (!IsEntryConnected(app, LineEntryName(app, line))) {
    SetMessage(app, line, "注意：出现掉线情况，正在拼命为您重拨修复中...");
    HangUpLineEntry(app, line);
    if (!session.Wait(ticket, 1000)) return;
    WriteLineEntry(app, line);
    DialLine(app, line, ticket);
    AppendLog(app, line, "\r\n【" + app.state.Server(line).Get() + "】");
    const DialOutcome outcome = AwaitDial(app, line, ticket, kFailedRedial);
    if (outcome == DialOutcome::Ended) return;
    if (outcome == DialOutcome::Failed || !Recording(app, line)) continue;
    Report(app, line, "已重拨连接成功，继续进行监控中...", "\r\n已重拨连接成功，继续进行监控中...\r\n");
    if (!session.Wait(ticket, 1000)) return;
    // A new monitor takes the line over; this one ends here.
    StartSupervisor(
        app, line, ticket, SupervisorRole::Monitor, [&app, line](Ticket lease) { LinkMonitor(app, line, lease); },
        [&app, line](Ticket) { StartIpQuery(app, line); });
    return;
  }
  session.Connected();
}

// Drop without redial: the link is down already, so nothing is hung up.
void ReleaseLine(App& app, Line line) {
  Form& w = app.Window(line);
  GiveLineBack(app, line);
  app.Session(line).Enter(LineState::Idle);
  if (w.Checked(ctl::kCutNetworkOnDrop)) {
    StartNetworkCut(app, line);
    SetMessage(app, line, "注意：已断开连接！已禁用本地连接，请先【启用本地连接】再重新【连接】！");
  } else {
    SetMessage(app, line, "注意：已断开连接！已回到本地连接ip，请重新【连接】换ip！");
  }
  if (w.Checked(ctl::kAlarmOnDrop)) PlayAlarm(app);
}

}  // namespace

void LinkMonitor(App& app, Line line, Ticket ticket) {
  LineSession& session = app.Session(line);
  // Registered for the whole run and withdrawn as it ends, so that the drop
  // texts come before the withdrawal.
  DisconnectionNotice notice(app, session);
  const bool dropped = LinkDropped(app, line, ticket, notice);
  // A monitor whose ticket ended leaves the line to whoever has it now.
  if (!session.Live(ticket)) return;
  app.Window(line).SetTextColor(ctl::kMessageLine, kBlack);
  if (!dropped) return GiveLineBack(app, line);
  session.LinkDown();
  if (Ticked(app, line, ctl::kRedialOnDrop))
    RedialLoop(app, line, ticket);
  else
    ReleaseLine(app, line);
}

}  // namespace rv
