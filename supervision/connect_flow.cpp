#include "supervision/connect_flow.h"

#include "core/control_text.h"
#include "core/controls.h"
#include "core/notice_box.h"
#include "supervision/alarm.h"
#include "supervision/collaborators.h"
#include "supervision/disconnect.h"
#include "supervision/line_ops.h"
#include "supervision/link_monitor.h"
#include "supervision/results_log.h"
#include "vpn/connection_title.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr const char* kNoticeTitle = "特别提示";
// A hang-up's time to take effect at the service, as the disconnect allows it.
constexpr int64_t kDialHangUpMs = 500;
constexpr const char* kDialErrorText = "注意：拨号出错，请点击【断开】再点击【修复故障】再连接使用！";
constexpr const char* kSystemFaultText = "重要提醒：系统故障，请【重启电脑】再打开本软件连接使用！";

// Hands the connected static line to exactly one supervisor.
void StartStaticSupervisor(App& app, Form& w, Ticket run) {
  if (w.Checked(ctl::kTimedReconnect)) {
    SetMessage(app, Line::Static,
               "连接成功，当前连接的服务器地址是【" + TrimSpaces(app.state.staticServer.Get()) + "】");
    StartSupervisor(app, Line::Static, run, SupervisorRole::TimedLoop,
                    [&app](Ticket lease) { TimedReconnectLoop(app, lease); });
  } else {
    const bool record = Recording(app, Line::Static);
    StartSupervisor(
        app, Line::Static, run, SupervisorRole::Monitor,
        [&app](Ticket lease) { LinkMonitor(app, Line::Static, lease); },
        [&app, record](Ticket) {
          if (record) StartIpQuery(app, Line::Static);
        });
  }
  w.SetEnabled(ctl::kMonitorInterval, false);
}

}  // namespace

void StaticConnect(App& app) {
  Form& w = app.StaticWindow();
  LineSession& session = app.Session(Line::Static);
  const Ticket run = session.BeginRun();
  const std::string server = w.Text(ctl::kServer);
  app.state.staticServer.Set(server);
  if (w.Checked(ctl::kClearBrowser)) {
    WorkersFor scope(session, run);
    StartBrowserCleanup(app);
  }
  // The empty tests compare exactly: a text of spaces passes.
  if (server.empty()) {
    NoticeBox(app, "请先填好【服务器地址】再连接！", std::nullopt, std::string(kNoticeTitle));
    return;
  }
  if (w.Text(ctl::kUser).empty()) {
    NoticeBox(app, "用户名不能为空！", std::nullopt, std::string(kNoticeTitle));
    return;
  }
  if (w.Text(ctl::kPassword).empty()) {
    NoticeBox(app, "密码不能为空！", std::nullopt, std::string(kNoticeTitle));
    return;
  }
  TakeTunnelType(app, Line::Static, TunnelUse::Connect);
  w.SetEnabled(ctl::kConnect, false);
  w.SetTextColor(ctl::kMessageLine, kBlack);
  const ConnectResult result = RunConnectAttempt(app, Line::Static, run);
  // A disconnect meanwhile has given the controls back already.
  if (!session.Live(run)) return;
  if (result == ConnectResult::Connected)
    StartStaticSupervisor(app, w, run);
  else if (result == ConnectResult::NotConnected)
    SetMessage(app, Line::Static, kSystemFaultText);
}

ConnectResult RunConnectAttempt(App& app, Line line, Ticket run) {
  LineSession& session = app.Session(line);
  session.Enter(LineState::Dialing);
  // A dial that an earlier owner of the line left going is ended first: at
  // most one dial of the line is in flight (the service would refuse the
  // second on the same entry).
  if (session.DialInFlight()) {
    HangUpCurrentConnection(app);
    session.DialEnded();
    PumpingWait(app.rt(), kDialHangUpMs);
  }
  const std::string entry = LineEntryName(app, line);
  WriteLineEntry(app, line);
  DialLine(app, line, run);
  PumpingWait(app.rt(), 1000);
  // The dial has reported nothing in its first second.
  if (session.Live(run) && session.Dial() == DialProgress::None) SetMessage(app, line, kDialErrorText);
  // No time limit: a failed dial leaves its text and the attempt waits for
  // the user's disconnect. The dial's own reports say when it is up: no
  // other text in the message line can end the wait.
  while (session.Dial() != DialProgress::Connected) {
    PumpingWait(app.rt(), 1000);
    if (!session.Live(run)) break;
  }
  const bool connected = IsEntryConnected(app, entry);
  if (!session.Live(run)) return ConnectResult::Stopped;
  if (!connected) return ConnectResult::NotConnected;
  session.SetHandle(app.state.connectionHandle.load());
  session.Connected();
  return ConnectResult::Connected;
}

void RotateEntrySuffix(App& app, Line line) {
  SharedText& suffix = app.state.EntrySuffix(line);
  suffix.Set(NextSuffixAfterFailure(suffix.Get()));
}

namespace {

using Names = const char* const[];

constexpr Names kS_RedialUntick = {ctl::kTimedReconnect, ctl::kCutNetworkOnDrop, ctl::kAlarmOnDrop};
constexpr Names kS_TimedUntick = {ctl::kAlarmOnDrop, ctl::kCutNetworkOnDrop, ctl::kRedialOnDrop};
constexpr Names kAlarmOnly = {ctl::kAlarmOnDrop};
constexpr Names kS_CutUntick = {ctl::kTimedReconnect, ctl::kRedialOnDrop};
constexpr Names kS_AlarmUntick = {ctl::kTimedReconnect, ctl::kRedialOnDrop};

using ctl::kListCycling;
using ctl::kDuplicateFilter;
using ctl::kTrayOnConnect;

constexpr Names kD_RedialUntick = {ctl::kTimedReconnect, ctl::kCutNetworkOnDrop, kListCycling,
                                   kDuplicateFilter, ctl::kAlarmOnDrop};
constexpr Names kD_TimedUntick = {ctl::kAlarmOnDrop, ctl::kCutNetworkOnDrop, ctl::kRedialOnDrop,
                                  kTrayOnConnect};
constexpr Names kD_TimedOffUntick = {kListCycling};
constexpr Names kD_CutUntick = {ctl::kTimedReconnect, kListCycling, ctl::kRedialOnDrop,
                                kDuplicateFilter};
constexpr Names kD_AlarmUntick = {ctl::kTimedReconnect, kListCycling, kDuplicateFilter,
                                  ctl::kRedialOnDrop};

const InterlockRule kRules[] = {
    {ctl::kStaticWindow, ctl::kRedialOnDrop, {}, kS_RedialUntick},
    {ctl::kStaticWindow, ctl::kTimedReconnect, {}, kS_TimedUntick},
    {ctl::kStaticWindow, ctl::kCutNetworkOnDrop, kAlarmOnly, kS_CutUntick},
    {ctl::kStaticWindow, ctl::kAlarmOnDrop, {}, kS_AlarmUntick},
    {ctl::kDynamicWindow, ctl::kRedialOnDrop, {}, kD_RedialUntick},
    {ctl::kDynamicWindow, ctl::kTimedReconnect, {}, kD_TimedUntick, kD_TimedOffUntick},
    {ctl::kDynamicWindow, ctl::kCutNetworkOnDrop, kAlarmOnly, kD_CutUntick},
    {ctl::kDynamicWindow, ctl::kAlarmOnDrop, {}, kD_AlarmUntick},
};

void SetAll(Form& form, std::span<const char* const> boxes, bool checked) {
  for (const char* box : boxes)
    if (form.Checked(box) != checked) form.SetChecked(box, checked);
}

}  // namespace

std::span<const InterlockRule> InterlockRules() { return kRules; }

void ApplyInterlock(Form& form, const InterlockRule& rule) {
  if (form.Checked(rule.box)) {
    SetAll(form, rule.tickOn, true);
    SetAll(form, rule.untickOn, false);
  } else {
    SetAll(form, rule.untickOff, false);
  }
}

}  // namespace rv
