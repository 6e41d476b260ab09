/*
 * Plugs the dynamic connect and the duplicate-IP filter into the app's hooks, and connects the
 * connect button, the hotkey label and each interlock rule's box to their click handlers in
 * DynamicLineWindow.
 */
#include "dynamic/dynamic_connect.h"
#include "core/controls.h"
#include "dynamic/duplicate_filter.h"
#include "dynamic/dynamic_interlocks.h"
#include "dynamic/reconnect.h"
#include "supervision/connect_flow.h"

namespace rv {

void WireDynamicConnect(App& app) {
  // Through these hooks other code reaches the dynamic connect and the filter; QueryPublicIp calls
  // duplicateIpFilter this way.
  app.hooks.dynamicConnect = [](App& a) { DynamicConnect(a); };
  app.hooks.duplicateIpFilter = [](App& a, const std::string& address) { return DuplicateIpFilter(a, address); };
  // The handlers capture app by reference, so app must outlive the registered handlers.
  app.forms.On(ctl::kDynamicWindow, ctl::kConnect, kEvClick, [&app](const EventArgs&) { DynamicConnect(app); });
  app.forms.On(ctl::kDynamicWindow, ctl::kHotkeyLabel, kEvClick,
               [&app](const EventArgs&) { DisconnectAndReconnect(app); });
  for (const InterlockRule& rule : DynamicInterlockRules())
    app.forms.On(rule.window, rule.box, kEvClick, [&rule](const EventArgs& e) { ApplyInterlock(*e.form, rule); });
}

}  // namespace rv
