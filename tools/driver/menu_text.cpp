// menu-text: the menu bar of the selected window read back as text.
#include "platform/win32/wide.h"
#include "tools/driver/driver.h"
#include "ui/win32/menu_text.h"

namespace rv::driver {

std::string MenuText(HWND window, std::vector<std::string>& out) {
  HMENU bar = GetMenu(window);
  if (!bar) return "window has no menu bar";
  for (const std::wstring& line : win32::MenuTextLines(bar)) out.push_back("item=" + Escape(win32::Utf8(line)));
  return {};
}

}  // namespace rv::driver
