/*
 * Runs the dynamic line's connect on the UI thread. It begins a new run of the line's session,
 * checks the inputs, locks the controls and takes the tunnel type. It then either hands the line
 * to the server cycle, or makes one connect attempt and, on success, starts a cycle or
 * link-monitor supervisor under the same run ticket.
 */
#include "dynamic/dynamic_connect.h"

#include "core/control_text.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "core/notice_box.h"
#include "dynamic/server_cycle.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/line_ops.h"
#include "supervision/link_monitor.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;
constexpr const char* kNoticeTitle = "特别提示";

// The expiry date is not shown yet while the label holds one of these.
bool ExpiryUnknown(const std::string& caption) {
  return caption == "点击查询" || caption == "暂无法查询，请稍后再试！";
}

// Always returns false, so Validated can fail with a single return statement.
bool Notice(App& app, const char* text) {
  NoticeBox(app, text, std::nullopt, std::string(kNoticeTitle));
  return false;
}

// The empty tests compare exactly: a text of spaces passes.
bool Validated(App& app, Form& w) {
  if (!w.Checked(ctl::kListCycling) && app.state.dynamicServer.Get().empty())
    return Notice(app, "请先选好【动态城市服务器地址】再连接！");
  if (w.Text(ctl::kUser).empty()) return Notice(app, "用户名不能为空！");
  if (w.Text(ctl::kPassword).empty()) return Notice(app, "密码不能为空！");
  return true;
}

// Used both when list cycling is ticked and when a direct dial with timed reconnection succeeds.
void StartCycle(App& app, Ticket from) {
  StartSupervisor(app, kLine, from, SupervisorRole::Cycle, [&app](Ticket lease) { ServerCycle(app, lease); });
}

void HideToTrayIfTicked(App& app, Form& w) {
  if (w.Checked(ctl::kTrayOnConnect) && app.hooks.hideToTray) app.hooks.hideToTray(app);
}

void StartLineSupervisor(App& app, Form& w, Ticket run) {
  if (w.Checked(ctl::kTimedReconnect)) {
    SetMessage(app, kLine,
               "连接成功，当前连接的服务器地址是【" + TrimSpaces(app.state.dynamicServer.Get()) + "】");
    HideToTrayIfTicked(app, w);
    StartCycle(app, run);
  } else {
    // Recording is read once, at connect time; the callable below captures that value.
    const bool record = Recording(app, kLine);
    StartSupervisor(
        app, kLine, run, SupervisorRole::Monitor, [&app](Ticket lease) { LinkMonitor(app, kLine, lease); },
        [&app, &w, record](Ticket) {
          HideToTrayIfTicked(app, w);
          if (record) StartIpQuery(app, kLine);
        });
  }
  // Locked in both branches once a supervisor has been started.
  w.SetEnabled(ctl::kMonitorInterval, false);
}

}  // namespace

void DynamicConnect(App& app) {
  Form& w = app.DynamicWindow();
  // The query runs only while the label still shows a placeholder and the hook is plugged in.
  if (ExpiryUnknown(w.Text(ctl::kExpiryLabel)) && app.hooks.accountExpiryQuery) app.hooks.accountExpiryQuery(app);
  LineSession& session = app.Session(kLine);
  // The run begins before the browser cleanup, so the cleanup's workers belong to this run;
  // WorkersFor binds them only until the closing brace.
  const Ticket run = session.BeginRun();
  if (w.Checked(ctl::kClearBrowser)) {
    WorkersFor scope(session, run);
    StartBrowserCleanup(app);
  }
  // A failed check returns with the controls still enabled, but the run has already been begun.
  if (!Validated(app, w)) return;
  // Disabled so that no second connect or list switch can start while dialing.
  for (const char* c : {ctl::kConnect, ctl::kServerList1, ctl::kServerList2}) w.SetEnabled(c, false);
  w.SetTextColor(ctl::kMessageLine, kBlack);
  TakeTunnelType(app, kLine, TunnelUse::Connect);
  // With list cycling ticked, the cycle dials the servers and no direct attempt is made.
  if (w.Checked(ctl::kListCycling)) return StartCycle(app, run);
  const ConnectResult result = RunConnectAttempt(app, kLine, run);
  // A disconnect has given the controls back already; a later connect (F1
  // during the attempt's waits) owns the line now.
  if (!session.Live(run)) return;
  // Any other result leaves the message line as the attempt left it.
  if (result == ConnectResult::Connected)
    StartLineSupervisor(app, w, run);
  else if (result == ConnectResult::NotConnected)
    SetMessage(app, kLine, "重要提醒：系统故障，请【重启电脑】再打开本软件连接使用！");
}

}  // namespace rv
