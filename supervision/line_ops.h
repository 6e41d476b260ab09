#pragma once
// Small steps that the connect flows, the monitor and the loops share: the
// entry name of a line, writing and dialing it with the window's account,
// the tunnel type, the supervisor's start, the end of a failed dial and
// giving the controls back.
#include <functional>
#include <string>

#include "core/app.h"

namespace rv {

// ConnectionTitle + the line's entry suffix, as it is now.
std::string LineEntryName(App& app, Line line);
bool StopRequested(App& app, Line line);
// WriteVpnEntry under the current entry name with the window's trimmed user
// name and password, the trimmed server address and the tunnel type code.
void WriteLineEntry(App& app, Line line);
// Dials the current entry name for `ticket`; state texts go to the message
// line and the progress into the line's session.
void DialLine(App& app, Line line, Ticket ticket);
void HangUpLineEntry(App& app, Line line);
// Enables 按钮_连接 and 编辑框_监控时间秒, and on the dynamic window its two
// server lists.
void GiveLineBack(App& app, Line line);
bool Ticked(App& app, Line line, const char* box);
// 记录每次换ip是多少 ticked, or the run verifies every address anyway (a
// script's connect or rotation): the address is looked up after a connect.
bool Recording(App& app, Line line);

// Where the tunnel type is taken: a connect of the chosen server, or a pass
// of the list cycle (which dials SSTP as L2TP).
enum class TunnelUse { Connect, Cycle };
// The first ticked radio wins and the radios are written back as decided.
void TakeTunnelType(App& app, Line line, TunnelUse use);

// Hands the line to a new supervisor of `from`'s run and starts it as a
// worker bound to its lease; the supervisor before it retires. False when
// `from` has ended. `started` runs on the calling thread with the new
// ticket once the worker is started (for what starts beside it).
bool StartSupervisor(App& app, Line line, Ticket from, SupervisorRole role,
                     std::function<void(Ticket)> routine, const std::function<void(Ticket)>& started = {});

// How a loop goes on when its dial did not come up.
struct FailedDial {
  const char* message;    // message line
  const char* log;        // results log
  int64_t pauseMs;        // before the entry is given up
  bool rewriteEntry;      // the next entry name written at once
  int64_t noQueryPauseMs; // with recording ticked: say that no address is asked, and wait; 0: not said
};
enum class DialOutcome { Connected, Failed, Ended };
// Waits 10 s for the dial the caller has made and, when the entry is not
// connected then, hangs the dial up, says so and moves on to the next entry
// name. Ended: the ticket ended during a wait.
DialOutcome AwaitDial(App& app, Line line, Ticket ticket, const FailedDial& failed);

}  // namespace rv
