#pragma once
// A menu read back through the ordinary menu calls (GetMenuItemInfo,
// GetMenuString), as screen readers and automation tools read it; and, for
// the end-to-end tests, the program answering a request for its menu text.
#include <windows.h>

#include <string>
#include <vector>

namespace rv::win32 {

// One line per item, depth first: the captions of its path joined by "/"
// ("菜 单/自助订购-即时到账"); a separator is its menu's path followed by "/-".
// An item whose text cannot be read shows as an empty caption.
std::vector<std::wstring> MenuTextLines(HMENU menu);

// The request of the end-to-end tests: WM_COPYDATA to the program's window
// of class kMenuTextClass (a message-only window) with the window whose
// menu bar is wanted as wParam, this dwData, and the UTF-16 path of a file
// (zero-terminated) as its data. Before the message returns, the program
// writes the lines of that menu bar there, UTF-8, one a line, and answers 1.
// Another process cannot read the menus itself under Wine, whose menu
// handles belong to their process.
inline constexpr const wchar_t* kMenuTextClass = L"RovantaMenuText";
inline constexpr ULONG_PTR kMenuTextRequest = 0x524D5458;  // "RMTX"

// Answers the requests for the windows of the calling (UI) thread. Only the
// end-to-end tests turn this on (ROVANTA_TEST_MENU_TEXT=1).
void AnswerMenuTextRequests();

}  // namespace rv::win32
