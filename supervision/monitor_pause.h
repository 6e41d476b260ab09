#pragma once
// How long the link monitor pauses between two checks of its line.
#include <cstdint>

#include "core/form.h"

namespace rv {

// The shortest pause of a loop: 0.0001 s still means "as often as the
// machine allows", but every turn of the monitor lists the connections and
// rewrites three controls, and without a pause it would do so without end.
inline constexpr int64_t kLeastLoopPauseMs = 1;

// The seconds of 编辑框_监控时间秒 in milliseconds, never less than
// kLeastLoopPauseMs. An empty box, or one that holds no number (a settings
// file without the interval, the box cleared in 高级设置), takes the
// window's own initial interval.
int64_t MonitorPauseMs(Form& window);

}  // namespace rv
