#include "dynamic/dynamic_interlocks.h"

#include <vector>

#include "core/controls.h"

namespace rv {

namespace {

using Names = const char* const[];

// List cycling brings timed reconnection with it and excludes the drop
// options and the tray; the filter needs the address query and excludes
// the drop options; the tray excludes both cycling options.
constexpr Names kCyclingTick = {ctl::kTimedReconnect};
constexpr Names kCyclingUntick = {ctl::kAlarmOnDrop, ctl::kCutNetworkOnDrop, ctl::kRedialOnDrop,
                                  ctl::kTrayOnConnect};
constexpr Names kCyclingOffUntick = {ctl::kTimedReconnect};
constexpr Names kFilterTick = {ctl::kRecordIp};
constexpr Names kFilterUntick = {ctl::kRedialOnDrop, ctl::kAlarmOnDrop, ctl::kCutNetworkOnDrop};
constexpr Names kTrayUntick = {ctl::kListCycling, ctl::kTimedReconnect};

const InterlockRule kDynamicRules[] = {
    {ctl::kDynamicWindow, ctl::kListCycling, kCyclingTick, kCyclingUntick, kCyclingOffUntick},
    {ctl::kDynamicWindow, ctl::kDuplicateFilter, kFilterTick, kFilterUntick},
    {ctl::kDynamicWindow, ctl::kTrayOnConnect, {}, kTrayUntick},
};

// The window's rule for `box`, from either table; none when it has none.
const InterlockRule* RuleOf(const Form& window, std::string_view box) {
  for (std::span<const InterlockRule> rules : {InterlockRules(), DynamicInterlockRules()})
    for (const InterlockRule& rule : rules)
      if (box == rule.box && std::string_view(window.name()) == rule.window) return &rule;
  return nullptr;
}

}  // namespace

std::span<const InterlockRule> DynamicInterlockRules() { return kDynamicRules; }

void ReplayInterlocks(Form& window, std::span<const char* const> boxes) {
  // Which boxes were ticked is taken before any rule runs: a rule that
  // unticks a box later in the order is overruled by that box's own turn.
  std::vector<const InterlockRule*> ticked;
  for (const char* box : boxes)
    if (const InterlockRule* rule = RuleOf(window, box); rule && window.Checked(box)) ticked.push_back(rule);
  for (const InterlockRule* rule : ticked) {
    window.SetChecked(rule->box, true);
    ApplyInterlock(window, *rule);
  }
}

}  // namespace rv
