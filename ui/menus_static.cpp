// StaticLineWindow: its menu bar and its notice and help buttons.
#include "core/support_contacts.h"
#include "core/controls.h"
#include "ui/chat_link.h"
#include "ui/menu_actions.h"
#include "ui/notices.h"
#include "ui/wire_forms.h"

namespace rv {

void WireStaticMenus(App& app) {
  const std::string w = ctl::kStaticWindow;
  // The outer helper takes `w` by value and `app` by reference; the inner handler keeps a
  // reference to the notice, which holds because every notice passed below is a namespace-scope
  // global.
  auto notice = [&app, w](const char* action, const Notice& n) {
    app.forms.On(w, action, kEvClick, [&app, &n](const EventArgs&) { ShowNotice(app, n); });
  };
  app.forms.On(w, kActContactSupport, kEvClick, [&app](const EventArgs&) {
    OpenChatLink(app, RV_STATIC_SUPPORT);
    ShowNotice(app, kContactNotice);
  });
  notice(kActDisclaimerBefore, kDisclaimerSecond);
  // The static window's must-read item shows the first disclaimer, while its before-use item shows
  // the second, which the dynamic window uses too.
  notice(kActDisclaimerMust, kDisclaimerFirst);
  notice(kActUsage, kUsageNotice);
  notice(kActMessenger, kMessengerNotice);
  notice(ctl::kMoreFeatures, kMoreFeaturesNotice);
  // Destroying the start window runs the static-line exit.
  app.forms.On(w, kActExit, kEvClick, [&app](const EventArgs& e) { app.forms.Destroy(*e.form); });
  app.forms.On(w, ctl::kDialErrorHelp, kEvClick, [&app](const EventArgs&) { OpenDialErrorHelp(app); });
}

}  // namespace rv
