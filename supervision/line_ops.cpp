/*
 * Per-line steps built on App's shared state. The entry name comes from the line's current suffix,
 * and writing, dialing and hanging up all go by the name that the last rotation left.
 * TakeTunnelType stores the protocol code that WriteLineEntry and DialLine read later.
 */
#include "supervision/line_ops.h"

#include "core/control_text.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "supervision/connect_flow.h"
#include "vpn/connection_title.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr int64_t kDialWaitMs = 10000;
constexpr const char* kSstpPort = ":4430";

// What differs between the lines in taking the tunnel type.
struct TunnelPolicy {
  // The radios a connect writes back (the static window leaves SSTP alone).
  std::initializer_list<const char*> written;
  bool sstpPort;  // SSTP servers of the line listen on port 4430
};

const TunnelPolicy& PolicyOf(Line line) {
  static const TunnelPolicy kStatic{{ctl::kPptp, ctl::kL2tp}, false};
  static const TunnelPolicy kDynamic{{ctl::kPptp, ctl::kL2tp, ctl::kSstp}, true};
  return line == Line::Static ? kStatic : kDynamic;
}

// Compares pointers: any radio other than the PPTP or L2TP constant yields kSstp.
int32_t CodeOf(const char* radio) {
  if (radio == ctl::kPptp) return kPptp;
  return radio == ctl::kL2tp ? kL2tp : kSstp;
}

}  // namespace

std::string LineEntryName(App& app, Line line) { return EntryName(app.state.EntrySuffix(line).Get()); }

bool StopRequested(App& app, Line line) { return app.state.Stop(line).load() == 1; }

void WriteLineEntry(App& app, Line line) {
  if (!WorkerMayAct()) return;
  Form& w = app.Window(line);
  WriteVpnEntry(app, LineEntryName(app, line), TrimSpaces(w.Text(ctl::kUser)),
                TrimSpaces(w.Text(ctl::kPassword)), TrimSpaces(app.state.Server(line).Get()),
                app.state.Protocol(line).load());
}

void DialLine(App& app, Line line, Ticket ticket) {
  Form& w = app.Window(line);
  LineSession& session = app.Session(line);
  const std::string entry = LineEntryName(app, line);
  // Keeps the session's city and records the entry, the trimmed server and the protocol before the
  // dial starts.
  session.SetLink(entry, TrimSpaces(app.state.Server(line).Get()), session.Status().city,
                  app.state.Protocol(line).load());
  DialLineEntry(app, session, ticket, entry, TrimSpaces(w.Text(ctl::kUser)), TrimSpaces(w.Text(ctl::kPassword)),
                w, ctl::kMessageLine);
}

void HangUpLineEntry(App& app, Line line) {
  app.state.Dialer(line)->HangUpEntryByName(LineEntryName(app, line));
}

void GiveLineBack(App& app, Line line) {
  Form& w = app.Window(line);
  w.SetEnabled(ctl::kConnect, true);
  w.SetEnabled(ctl::kMonitorInterval, true);
  if (line == Line::Dynamic) {
    w.SetEnabled(ctl::kServerList1, true);
    w.SetEnabled(ctl::kServerList2, true);
  }
}

bool Ticked(App& app, Line line, const char* box) { return app.Window(line).Checked(box); }

bool Recording(App& app, Line line) {
  return Ticked(app, line, ctl::kRecordIp) || app.Session(line).Verifying();
}

void TakeTunnelType(App& app, Line line, TunnelUse use) {
  Form& w = app.Window(line);
  const TunnelPolicy& policy = PolicyOf(line);
  const char* chosen = nullptr;
  // Checked in the order PPTP, L2TP, SSTP. With none ticked, the protocol and the radios stay as
  // they were.
  for (const char* radio : {ctl::kPptp, ctl::kL2tp, ctl::kSstp})
    if (!chosen && w.Checked(radio)) chosen = radio;
  if (!chosen) return;
  if (use == TunnelUse::Cycle) {
    // A pass dials SSTP as L2TP and leaves the window showing L2TP.
    app.state.Protocol(line) = chosen == ctl::kSstp ? kL2tp : CodeOf(chosen);
    // A non-SSTP pass stores its code and rewrites no radio. An SSTP pass goes on to tick L2TP.
    if (chosen != ctl::kSstp) return;
    chosen = ctl::kL2tp;
  } else {
    app.state.Protocol(line) = CodeOf(chosen);
  }
  for (const char* radio : policy.written) w.SetChecked(radio, radio == chosen);
  // On a dynamic connect with SSTP, host becomes host:4430. A server that already contains :4430
  // is left as it is, so repeated connects do not add the port twice. The static window keeps its
  // server, and its SSTP radio stays ticked.
  if (use == TunnelUse::Connect && chosen == ctl::kSstp && policy.sstpPort) {
    const std::string server = app.state.Server(line).Get();
    if (server.find(kSstpPort) == std::string::npos) app.state.Server(line).Set(server + kSstpPort);
  }
}

bool StartSupervisor(App& app, Line line, Ticket from, SupervisorRole role, std::function<void(Ticket)> routine,
                     const std::function<void(Ticket)>& started) {
  LineSession& session = app.Session(line);
  const std::optional<Ticket> lease = session.Claim(from, role);
  if (!lease) return false;
  const Ticket ticket = *lease;
  // The worker holds its own moved routine and the lease ticket captured by value.
  StartBoundWorker(app.rt(), session, ticket, true, [routine = std::move(routine), ticket] { routine(ticket); });
  if (started) {
    // Whatever `started` starts runs under a WorkersFor scope of the new ticket, as StaticConnect
    // does for its browser cleanup.
    WorkersFor scope(session, ticket);
    started(ticket);
  }
  return true;
}

DialOutcome AwaitDial(App& app, Line line, Ticket ticket, const FailedDial& failed) {
  LineSession& session = app.Session(line);
  if (!session.Wait(ticket, kDialWaitMs)) return DialOutcome::Ended;
  // Checked under the name that was dialed, since the suffix is rotated only further down.
  if (IsEntryConnected(app, LineEntryName(app, line))) {
    session.SetHandle(app.state.connectionHandle.load());
    session.Connected();
    return DialOutcome::Connected;
  }
  HangUpCurrentConnection(app);
  session.DialEnded();
  Report(app, line, failed.message, failed.log);
  if (!session.Wait(ticket, failed.pauseMs)) return DialOutcome::Ended;
  // The old entry is hung up by name before RotateEntrySuffix, because LineEntryName returns the
  // new name afterwards. For example, suffix 3 becomes 4 and 50 becomes 1.
  HangUpLineEntry(app, line);
  RotateEntrySuffix(app, line);
  // The redial passes false because RedialLoop writes the entry itself before its next dial. The
  // timed turn passes true because it dials the entry as last written.
  if (failed.rewriteEntry) WriteLineEntry(app, line);
  if (failed.noQueryPauseMs > 0 && Recording(app, line)) {
    Report(app, line, "连接失败不查询IP值，继续进行...", "\r\n连接失败不查询IP值，继续进行...\r\n");
    if (!session.Wait(ticket, failed.noQueryPauseMs)) return DialOutcome::Ended;
  }
  return DialOutcome::Failed;
}

}  // namespace rv
