/*
 * Hooks the disable, enable and repair buttons of the static and dynamic main windows to their
 * line's operations; each handler captures its window's line, so one loop serves both windows.
 */
#include "netenv/local_network.h"
#include "core/controls.h"
#include "netenv/netenv.h"

namespace rv {

void WireNetEnv(App& app) {
  const std::pair<const char*, Line> windows[] = {{ctl::kStaticWindow, Line::Static},
                                                  {ctl::kDynamicWindow, Line::Dynamic}};
  for (const auto& entry : windows) {
    const char* window = entry.first;
    const Line line = entry.second;  // a plain variable: lambdas capture it on every compiler
    app.forms.On(window, ctl::kDisableNetwork, kEvClick,
                 [&app, line](const EventArgs&) { StartCutNetwork(app, line); });
    app.forms.On(window, ctl::kEnableNetwork, kEvClick,
                 [&app, line](const EventArgs&) { StartRestoreNetwork(app, line); });
    // RepairDialState does its work in the calling thread, so this handler starts the worker
    // itself; StartCutNetwork and StartRestoreNetwork start their own workers and return at once.
    app.forms.On(window, ctl::kRepairFault, kEvClick, [&app, line](const EventArgs&) {
      app.StartWorker([&app, line] { RepairDialState(app, line); });
    });
  }
}

}  // namespace rv
