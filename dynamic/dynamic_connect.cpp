#include "dynamic/dynamic_connect.h"

#include "core/control_text.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "core/notice_box.h"
#include "dynamic/dynamic_run.h"
#include "dynamic/server_cycle.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/line_ops.h"
#include "supervision/link_monitor.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;
constexpr const char* kNoticeTitle = "特别提示";
constexpr const char* kSstpPort = ":4430";

// The expiry date is not shown yet while the label holds one of these.
bool ExpiryUnknown(const std::string& caption) {
  return caption == "点击查询" || caption == "暂无法查询，请稍后再试！";
}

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

// First selected radio wins. SSTP servers listen on port 4430; the port
// stays part of the remembered address.
void TakeTunnelType(App& app, Form& w) {
  auto only = [&w](const char* on) {
    for (const char* radio : {ctl::kPptp, ctl::kL2tp, ctl::kSstp})
      if (radio != on) w.SetChecked(radio, false);
  };
  if (w.Checked(ctl::kPptp)) {
    app.state.dynamicProtocol = kPptp;
    only(ctl::kPptp);
  } else if (w.Checked(ctl::kL2tp)) {
    app.state.dynamicProtocol = kL2tp;
    only(ctl::kL2tp);
  } else if (w.Checked(ctl::kSstp)) {
    app.state.dynamicProtocol = kSstp;
    only(ctl::kSstp);
    const std::string server = app.state.dynamicServer.Get();
    if (server.find(kSstpPort) == std::string::npos) app.state.dynamicServer.Set(server + kSstpPort);
  }
}

void StartCycle(App& app, int32_t run) {
  app.StartWorker([&app, run] { ServerCycle(app, run); });
}

void HideToTrayIfTicked(App& app, Form& w) {
  if (w.Checked(ctl::kTrayOnConnect) && app.hooks.hideToTray) app.hooks.hideToTray(app);
}

void StartSupervisor(App& app, Form& w, int32_t run) {
  if (w.Checked(ctl::kTimedReconnect)) {
    SetMessage(app, kLine,
               "连接成功，当前连接的服务器地址是【" + TrimSpaces(app.state.dynamicServer.Get()) + "】");
    HideToTrayIfTicked(app, w);
    StartCycle(app, run);
  } else {
    app.StartWorker([&app] { LinkMonitor(app, kLine); });
    HideToTrayIfTicked(app, w);
    if (w.Checked(ctl::kRecordIp)) StartIpQuery(app, kLine);
  }
  w.SetEnabled(ctl::kMonitorInterval, false);
}

}  // namespace

void DynamicConnect(App& app) {
  Form& w = app.DynamicWindow();
  if (ExpiryUnknown(w.Text(ctl::kExpiryLabel)) && app.hooks.accountExpiryQuery) app.hooks.accountExpiryQuery(app);
  const int32_t run = BeginDynamicRun(app);
  if (w.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app);
  if (!Validated(app, w)) return;
  for (const char* c : {ctl::kConnect, ctl::kServerList1, ctl::kServerList2}) w.SetEnabled(c, false);
  w.SetTextColor(ctl::kMessageLine, kBlack);
  TakeTunnelType(app, w);
  if (w.Checked(ctl::kListCycling)) return StartCycle(app, run);
  const ConnectResult result = RunConnectAttempt(app, kLine);
  // A disconnect has given the controls back already; a later connect (F1
  // during the attempt's waits) owns the line now.
  if (StopRequested(app, kLine) || Superseded(app, kLine, run)) return;
  if (result == ConnectResult::Connected)
    StartSupervisor(app, w, run);
  else if (result == ConnectResult::NotConnected)
    SetMessage(app, kLine, "重要提醒：系统故障，请【重启电脑】再打开本软件连接使用！");
}

}  // namespace rv
