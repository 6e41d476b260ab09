// The F1 hot key of DynamicLineWindow: its press raises the click of the
// hidden label 标签_热键标签, whose handler disconnects and reconnects.
#include "core/controls.h"
#include "ui/window_shell.h"

namespace rv {

void SetF1Hotkey(App& app, bool on) {
  Form& window = app.DynamicWindow();
  // One registration at a time. The system refuses a second registration of
  // the same key, and storing that refusal's 0 would lose the identifier of
  // the first, which could then never be removed.
  if (int old = app.state.hotkeyId.exchange(0)) app.forms.UnregisterHotkey(window, old);
  if (on) app.state.hotkeyId = app.forms.RegisterHotkey(window, ctl::kHotkeyLabel, 0, kKeyF1);
}

}  // namespace rv
