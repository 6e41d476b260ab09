#include "dynamic/dynamic_run.h"

#include <algorithm>

#include "vpn/vpn.h"

namespace rv {

int32_t BeginDynamicRun(App& app) {
  app.state.dynamicStop = 0;
  return app.state.dynamicRun.fetch_add(1) + 1;
}

int32_t CurrentDynamicRun(App& app) { return app.state.dynamicRun.load(); }

bool Superseded(App& app, int32_t run) { return app.state.dynamicRun.load() != run; }

bool RunWait(App& app, int32_t run, int64_t ms) {
  while (ms > 0) {
    const int64_t step = std::min(ms, kRunCheckMs);
    PumpingWait(app, step);
    ms -= step;
    if (Superseded(app, run)) return false;
  }
  return !Superseded(app, run);
}

}  // namespace rv
