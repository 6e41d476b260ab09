#pragma once
// The dynamic line's runs (LineRun, Superseded): every dynamic connect begins
// a new one. Without them a worker that slept through a disconnect and the
// next connect would wake to a stop flag of 0 again and carry on beside the
// new line's workers.
#include <cstdint>

#include "core/app.h"

namespace rv {

// Begins a new run (the connect's "stop flag to 0") and returns its number.
int32_t BeginDynamicRun(App& app);
// A pause of `ms` that keeps processing messages and is cut short, in steps
// of at most kRunCheckMs, once `run` has been superseded. Returns false then.
bool RunWait(App& app, int32_t run, int64_t ms);

inline constexpr int64_t kRunCheckMs = 1000;

}  // namespace rv
