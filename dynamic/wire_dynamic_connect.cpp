#include "dynamic/dynamic_connect.h"
#include "core/controls.h"
#include "dynamic/duplicate_filter.h"
#include "dynamic/reconnect.h"
#include "supervision/connect_flow.h"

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

}  // namespace

void WireDynamicConnect(App& app) {
  app.hooks.dynamicConnect = [](App& a) { DynamicConnect(a); };
  app.hooks.duplicateIpFilter = [](App& a, const std::string& address) { return DuplicateIpFilter(a, address); };
  app.forms.On(ctl::kDynamicWindow, ctl::kConnect, kEvClick, [&app](const EventArgs&) { DynamicConnect(app); });
  app.forms.On(ctl::kDynamicWindow, ctl::kHotkeyLabel, kEvClick,
               [&app](const EventArgs&) { DisconnectAndReconnect(app); });
  for (const InterlockRule& rule : kDynamicRules)
    app.forms.On(rule.window, rule.box, kEvClick, [&rule](const EventArgs& e) { ApplyInterlock(*e.form, rule); });
}

}  // namespace rv
