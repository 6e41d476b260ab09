#include "netenv/local_network.h"
#include "core/controls.h"
#include "netenv/netenv.h"

namespace rv {

void WireNetEnv(App& app) {
  // The advanced settings window runs the dynamic line's operations.
  const std::pair<const char*, Line> windows[] = {{ctl::kStaticWindow, Line::Static},
                                                  {ctl::kDynamicWindow, Line::Dynamic},
                                                  {ctl::kAdvancedWindow, Line::Dynamic}};
  for (auto [window, line] : windows) {
    app.forms.On(window, ctl::kDisableNetwork, kEvClick,
                 [&app, line](const EventArgs&) { StartCutNetwork(app, line); });
    app.forms.On(window, ctl::kEnableNetwork, kEvClick,
                 [&app, line](const EventArgs&) { StartRestoreNetwork(app, line); });
    app.forms.On(window, ctl::kRepairFault, kEvClick, [&app, line](const EventArgs&) {
      app.StartWorker([&app, line] { RepairDialState(app, line); });
    });
  }
  WireDropCutInterlocks(app);
}

}  // namespace rv
