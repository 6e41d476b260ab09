// Always on top, and the wiring of the window-level facilities.
#include "core/controls.h"
#include "ui/window_shell.h"

namespace rv {

void WireWindowShell(App& app) {
  WireTrayIcon(app);
  app.hooks.setHotkey = [](App& a, bool on) { SetF1Hotkey(a, on); };
  app.hooks.setAlwaysOnTop = [](App& a, bool on) { a.DynamicWindow().SetTopMost(on); };
  app.forms.On(ctl::kDynamicWindow, ctl::kAlwaysOnTop, kEvClick,
               [](const EventArgs& e) { e.form->SetTopMost(e.form->Checked(ctl::kAlwaysOnTop)); });
}

}  // namespace rv
