#include "ui/wire_forms.h"

#include "core/controls.h"
#include "resources/embedded.h"
#include "ui/help_pictures.h"
#include "ui/tips.h"

namespace rv {

void PresentDynamicWindow(Form& window) {
  window.SetPicture(ctl::kBanner, std::string(EmbeddedFile(pictures::kBanner)));
  window.SetVisible(ctl::kServerList2, false);
}

void WireForms(App& app) {
  WireStaticMenus(app);
  WireDynamicMenus(app);
  WireHelpWindows(app);

  // DynamicLineWindow: banner and lists among the first steps, tooltips last.
  app.hooks.presentDynamicWindow = [](App& a) { PresentDynamicWindow(a.DynamicWindow()); };
  app.hooks.dynamicTips = [](App& a) { AttachTips(a.DynamicWindow()); };

  // AdvancedSettingsWindow: tooltips, then whatever its creation does besides.
  app.forms.On(
      ctl::kAdvancedWindow, "", kEvCreated, [](const EventArgs& e) { AttachTips(*e.form); }, Plug::ChainBefore);
}

}  // namespace rv
