// DynamicLineWindow in the notification area: hidden there on minimise or
// after a connect, brought back by the icon's left button or the tray menu.
#include "core/controls.h"
#include "resources/embedded.h"
#include "ui/menu_actions.h"
#include "ui/window_shell.h"

namespace rv {

namespace {

// Adds the icon, or modifies it when it is already there; false when the
// shell did not take it.
bool ShowTrayIcon(App& app, Form& window) {
  FormView* view = app.forms.view();
  return view && view->SetTrayIcon(window, EmbeddedFile(kProgramIconFile), kTrayTip);
}

void OnTrayEvent(App& app, Form& window, int kind) {
  switch (kind) {
    case kTrayLeftUp: RestoreFromTray(app); break;
    case kTrayMenuKey:
      if (FormView* view = app.forms.view()) view->PopupMenu(window, kTrayMenu);
      break;
    default: break;  // a double click does nothing
  }
}

}  // namespace

void HideToTray(App& app) {
  Form& window = app.DynamicWindow();
  // Hidden without an icon, the window could not be brought back: without
  // one it stays shown (minimised, when the user minimised it).
  if (ShowTrayIcon(app, window)) window.SetWindowVisible(false);
}

void RestoreFromTray(App& app) {
  Form& window = app.DynamicWindow();
  window.SetWindowVisible(true);
  window.SetWindowState(1);
  ShowTrayIcon(app, window);
}

void RemoveTrayIcon(App& app) {
  FormView* view = app.forms.view();
  if (!view) return;
  for (Form* form : app.forms.Loaded()) view->RemoveTrayIcon(*form);
}

void WireTrayIcon(App& app) {
  const std::string w = ctl::kDynamicWindow;
  app.forms.On(w, "", kEvPositionChanged, [&app](const EventArgs& e) {
    if (e.form->WindowState() == 2) HideToTray(app);
  });
  app.forms.On(w, "", kEvTray, [&app](const EventArgs& e) { OnTrayEvent(app, *e.form, e.arg); });
  app.forms.On(w, kActRestoreFromTray, kEvClick, [&app](const EventArgs&) { RestoreFromTray(app); });
  // The connect asks on the UI thread; the hiding runs on a worker, which
  // sets the window's properties through the UI thread.
  app.hooks.hideToTray = [](App& a) { a.StartWorker([&a] { HideToTray(a); }); };
}

}  // namespace rv
