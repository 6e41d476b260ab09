#pragma once
// The connect of DynamicLineWindow and the handlers of its connect, F1 and
// option boxes.
#include "core/app.h"

namespace rv {

// Click handler of 按钮_连接 (also run by a double-clicked row and by F1),
// on the UI thread: validates, then hands the line to the server cycle or
// dials the one server and starts its supervisor.
void DynamicConnect(App& app);

// Plugs the connect, F1, the option interlocks of the list cycling, the
// duplicate filter and the tray box, and the duplicate filter hook.
void WireDynamicConnect(App& app);

}  // namespace rv
