#pragma once
// AdvancedSettingsWindow: edits copies of DynamicLineWindow's options. It
// copies them in when it opens and back only when its save button is pressed;
// its interlocks, always-on-top and hotkey boxes act at once.
#include "core/app.h"

namespace rv {

// Copies the options the two windows share from one to the other, in the
// order the window opens with; no click handler runs.
void CopySharedOptions(const Form& from, Form& to);

// The save button: copy back (the main window's interlocks replayed on what
// it copied, ReplayInterlocks), save on a worker, close.
void SaveAdvancedSettings(App& app, Form& advanced);

// Plugs in the settings file (load at the main window's creation, the save
// button, the exits' save) and the advanced window's handlers.
void WireSettings(App& app);

}  // namespace rv
