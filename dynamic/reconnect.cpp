#include "dynamic/reconnect.h"

#include <optional>

#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/dynamic_connect.h"
#include "dynamic/dynamic_run.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnect.h"
#include "supervision/line_ops.h"
#include "supervision/link_monitor.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;

// Rewrites the entry under the next name.
void NextEntry(App& app) {
  HangUpLineEntry(app, kLine);
  RotateEntrySuffix(app, kLine);
  WriteLineEntry(app, kLine);
}

enum class Outcome { Connected, Stopped, Superseded };

// Redials the same server until the entry is connected, the stop flag is
// read as 1 or a later connect supersedes the run.
Outcome RedialUntilConnected(App& app, int32_t run) {
  Form& w = app.DynamicWindow();
  auto stopped = [&] {
    if (!StopRequested(app, kLine)) return false;
    w.SetEnabled(ctl::kReconnectPeriod, true);
    return true;
  };
  // Stop test, wait, stop test.
  auto hold = [&](int64_t ms) -> std::optional<Outcome> {
    if (stopped()) return Outcome::Stopped;
    if (!RunWait(app, run, ms)) return Outcome::Superseded;
    if (stopped()) return Outcome::Stopped;
    return std::nullopt;
  };
  while (!IsEntryConnected(app, LineEntryName(app, kLine))) {
    if (auto end = hold(3000)) return *end;
    DialLine(app, kLine);
    if (auto end = hold(10000)) return *end;
    if (!IsEntryConnected(app, LineEntryName(app, kLine))) {
      HangUpCurrentConnection(app);
      Report(app, kLine, "本次连接失败！下一步进行中...", "\r\n本次连接失败！不查询ip\r\n");
      if (auto end = hold(5000)) return *end;
      NextEntry(app);
    }
    if (stopped()) return Outcome::Stopped;
  }
  return Outcome::Connected;
}

}  // namespace

void ReconnectForNewAddress(App& app, int32_t run) {
  Form& w = app.DynamicWindow();
  HangUpCurrentConnection(app);
  if (!RunWait(app, run, 2000)) return;
  for (const char* c : {ctl::kConnect, ctl::kServerList1, ctl::kServerList2}) w.SetEnabled(c, false);
  SetMessage(app, kLine, "正在为您断开，重新连接获取新IP...");
  if (!StopRequested(app, kLine)) NextEntry(app);
  // A running server cycle finds the line down and moves on by itself.
  if (w.Checked(ctl::kTimedReconnect)) return;
  // The query and the monitor start on a stop exit too; both end at once.
  if (RedialUntilConnected(app, run) == Outcome::Superseded) return;
  StartIpQuery(app, kLine);
  app.StartWorker([&app] { LinkMonitor(app, kLine); });
}

void StartReconnectForNewAddress(App& app) {
  const int32_t run = LineRun(app, kLine);
  app.StartWorker([&app, run] { ReconnectForNewAddress(app, run); });
}

void DisconnectAndReconnect(App& app) {
  const int32_t before = LineRun(app, kLine);
  Disconnect(app, kLine);
  PumpingWait(app.rt(), 3000);
  if (!Superseded(app, kLine, before)) DynamicConnect(app);
  PumpingWait(app.rt(), 1000);
}

}  // namespace rv
