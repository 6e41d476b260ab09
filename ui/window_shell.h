#pragma once
// DynamicLineWindow's tray icon, its F1 hot key and the always-on-top state
// of the main window.
#include "core/app.h"

namespace rv {

// The program's icon (resources/files, made by resources/make_icon.py) and
// the tip the tray icon shows.
inline constexpr char kProgramIconFile[] = "rovanta.ico";
inline constexpr char kTrayTip[] = "Rovanta";

// Puts the window's icon into the tray (or updates the one there) and hides
// the window; when the shell takes no icon the window is not hidden.
void HideToTray(App& app);
// Shows the window again in its normal state; the icon stays in the tray.
void RestoreFromTray(App& app);
// Takes the icon out of the tray; the exits call it before the process ends.
void RemoveTrayIcon(App& app);

// Registers F1 for 标签_热键标签 (on) or removes the registration (off);
// SessionState.hotkeyId holds the identifier, 0 when none.
void SetF1Hotkey(App& app, bool on);

// Plugs in the handlers (minimise, tray events, the tray menu's restore item,
// the main window's always-on-top box) and fills the hooks hideToTray,
// setHotkey and setAlwaysOnTop.
void WireWindowShell(App& app);
void WireTrayIcon(App& app);  // its tray part

}  // namespace rv
