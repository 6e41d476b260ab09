#pragma once
// Renewing the dynamic line: the F1 disconnect-and-reconnect, and the
// reconnect for a new address after the duplicate filter rejected one.
#include "core/app.h"

namespace rv {

// Click handler of 标签_热键标签 (F1), on the UI thread: the disconnect,
// 3 s, the dynamic connect as if 按钮_连接 were clicked, 1 s. When a connect
// happened meanwhile (按钮_连接 clicked, or F1 pressed again, during the
// pause) the line is renewed already and no second connect is made.
void DisconnectAndReconnect(App& app);

// Hangs up and prepares the next entry and, with `redial`, redials the same
// server until it connects; then a new monitor takes the line and the
// address is queried (and so filtered) again.
void ReconnectForNewAddress(App& app, Ticket ticket, bool redial);
// From the duplicate filter: while the server cycle holds the line the
// reconnect is a step of the cycle (no redial: the cycle moves on); else it
// takes the line from the monitor as a supervisor of its own.
void StartReconnectForNewAddress(App& app);

}  // namespace rv
