#include "supervision/monitor_pause.h"

#include <algorithm>

#include "core/control_text.h"
#include "core/controls.h"

namespace rv {

namespace {

// Whether a trimmed text starts with a number as DecimalValue reads it: an
// optional sign, then a digit, or a point and a digit.
bool StartsWithNumber(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  if (!t.empty() && t[0] == '.') t.remove_prefix(1);
  return !t.empty() && t[0] >= '0' && t[0] <= '9';
}

// The interval the window's table starts the box with.
std::string InitialInterval(Form& window) {
  const int index = window.IndexOf(ctl::kMonitorInterval);
  if (index < 0) return {};
  const ControlDef* def = window.SnapshotWithoutText(index).def;
  return def && def->caption ? def->caption : "";
}

}  // namespace

int64_t MonitorPauseMs(Form& window) {
  std::string interval = TrimSpaces(window.Text(ctl::kMonitorInterval));
  if (!StartsWithNumber(interval)) interval = InitialInterval(window);
  return std::max(kLeastLoopPauseMs, SecondsToMs(DecimalValue(interval)));
}

}  // namespace rv
