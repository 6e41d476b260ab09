/*
 * Numbers each dynamic connect as a run, and gives workers a pause that keeps processing messages
 * and ends early once a later run takes over.
 */
#include "dynamic/dynamic_run.h"

#include <algorithm>

#include "supervision/line_ops.h"
#include "vpn/vpn.h"

namespace rv {

int32_t BeginDynamicRun(App& app) {
  app.state.dynamicStop = 0;
  // fetch_add returns the old count, so a count of 4 becomes 5 and 5 is returned.
  return app.state.dynamicRun.fetch_add(1) + 1;
}

bool RunWait(App& app, int32_t run, int64_t ms) {
  while (ms > 0) {
    // A 2500 ms wait pauses for 1000, 1000, then 500 ms, checking after each step; a wait of zero
    // or less skips the loop and only checks.
    const int64_t step = std::min(ms, kRunCheckMs);
    PumpingWait(app.rt(), step);
    ms -= step;
    if (Superseded(app, Line::Dynamic, run)) return false;
  }
  return !Superseded(app, Line::Dynamic, run);
}

}  // namespace rv
