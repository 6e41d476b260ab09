#pragma once
// The web panels: the system's web browser control hosted in the panel's
// child window, navigated to the address the model gives the panel.
#include <windows.h>

#include <string>

namespace rv::win32 {

// Shows `url` in the panel, creating the browser in it on first use. When
// the system has no browser engine, or the browser cannot be created or
// started, the panel is hidden, as a panel the program switched off would
// be, so that the label under it shows. An empty address changes nothing.
void NavigateWebPanel(HWND panel, const std::string& url);
// Whether the panel had no browser to show its page (it stays hidden).
bool WebPanelFailed(HWND panel);

}  // namespace rv::win32
