#include "dynamic/reconnect.h"

#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/dynamic_connect.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnect.h"
#include "supervision/line_ops.h"
#include "supervision/link_monitor.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;

constexpr FailedDial kFailedReconnect{"本次连接失败！下一步进行中...", "\r\n本次连接失败！不查询ip\r\n", 5000, true, 0};

// Rewrites the entry under the next name.
void NextEntry(App& app) {
  HangUpLineEntry(app, kLine);
  RotateEntrySuffix(app, kLine);
  WriteLineEntry(app, kLine);
}

// Redials the same server until the entry is connected; false when the
// ticket ended first.
bool RedialUntilConnected(App& app, Ticket ticket) {
  LineSession& session = app.Session(kLine);
  while (!IsEntryConnected(app, LineEntryName(app, kLine))) {
    if (!session.Wait(ticket, 3000)) return false;
    DialLine(app, kLine, ticket);
    if (AwaitDial(app, kLine, ticket, kFailedReconnect) == DialOutcome::Ended) return false;
  }
  session.SetHandle(app.state.connectionHandle.load());
  session.Connected();
  return session.Live(ticket);
}

}  // namespace

void ReconnectForNewAddress(App& app, Ticket ticket, bool redial) {
  Form& w = app.DynamicWindow();
  LineSession& session = app.Session(kLine);
  session.Enter(LineState::Rotating);
  HangUpCurrentConnection(app);
  session.LinkDown();
  if (!session.Wait(ticket, 2000)) return;
  for (const char* c : {ctl::kConnect, ctl::kServerList1, ctl::kServerList2}) w.SetEnabled(c, false);
  SetMessage(app, kLine, "正在为您断开，重新连接获取新IP...");
  NextEntry(app);
  // A running server cycle finds the line down and moves on by itself.
  if (!redial || !RedialUntilConnected(app, ticket)) return;
  // A new monitor and its address query take the line over.
  StartSupervisor(
      app, kLine, ticket, SupervisorRole::Monitor, [&app](Ticket lease) { LinkMonitor(app, kLine, lease); },
      [&app](Ticket) { StartIpQuery(app, kLine); });
}

void StartReconnectForNewAddress(App& app) {
  LineSession& session = app.Session(kLine);
  WorkerBinding* binding = CurrentBinding();
  const Ticket from = binding && &binding->session() == &session ? binding->ticket() : session.RunTicket();
  // Timed reconnection keeps the line: the reconnect only hangs up and moves
  // on to the next entry name, as a step of the holder's own ticket (the
  // cycle then moves on; a monitor sees the line down).
  if (session.Owner() == SupervisorRole::Cycle || app.DynamicWindow().Checked(ctl::kTimedReconnect)) {
    if (session.Live(from)) StartBoundWorker(app.rt(), session, from, false, [&app, from] {
      ReconnectForNewAddress(app, from, false);
    });
    return;
  }
  // Otherwise the reconnect takes the line from the monitor, which retires.
  StartSupervisor(app, kLine, from, SupervisorRole::Reconnect,
                  [&app](Ticket lease) { ReconnectForNewAddress(app, lease, true); });
}

void DisconnectAndReconnect(App& app) {
  LineSession& session = app.Session(kLine);
  const int32_t before = session.RunTicket().run;
  Disconnect(app, kLine);
  PumpingWait(app.rt(), 3000);
  // Nobody connected during the pause (F1 again, or 按钮_连接).
  if (session.RunTicket().run == before) DynamicConnect(app);
  PumpingWait(app.rt(), 1000);
}

}  // namespace rv
