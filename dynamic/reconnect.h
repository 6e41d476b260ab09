#pragma once
// Renewing the dynamic line: the F1 disconnect-and-reconnect, and the
// reconnect for a new address after the duplicate filter rejected one.
#include <cstdint>

#include "core/app.h"

namespace rv {

// Click handler of 标签_热键标签 (F1), on the UI thread: the disconnect,
// 3 s, the dynamic connect as if 按钮_连接 were clicked, 1 s. When a connect
// happened meanwhile (按钮_连接 clicked, or F1 pressed again, during the
// pause) the line is renewed already and no second connect is made.
void DisconnectAndReconnect(App& app);

// Hangs up, prepares the next entry and, unless timed reconnection carries
// the line, redials the same server until it connects; then queries the
// address (and so the filter again) and watches the link.
void ReconnectForNewAddress(App& app, int32_t run);
void StartReconnectForNewAddress(App& app);

}  // namespace rv
