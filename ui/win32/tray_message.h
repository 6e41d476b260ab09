#pragma once
// The message the shell sends a main window about its tray icon, and the
// icon's number; the test driver sends the same message as the shell would.
#include <windows.h>

namespace rv::win32 {

// wParam: the icon's number; lParam: the mouse or key message over the icon
// (WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_CONTEXTMENU).
constexpr UINT kTrayMessage = WM_APP + 16;
constexpr UINT kTrayIconId = 1;

}  // namespace rv::win32
