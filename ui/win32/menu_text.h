#pragma once
// A menu read back through the ordinary menu calls (GetMenuItemInfo,
// GetMenuString), as screen readers and automation tools read it. The
// end-to-end tests ask the program for it (ui/win32/test_requests.h).
#include <windows.h>

#include <string>
#include <vector>

namespace rv::win32 {

// One line per item, depth first: the captions of its path joined by "/"
// ("菜 单/自助订购-即时到账"); a separator is its menu's path followed by "/-".
// An item whose text cannot be read shows as an empty caption.
std::vector<std::wstring> MenuTextLines(HMENU menu);

}  // namespace rv::win32
