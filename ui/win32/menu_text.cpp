/*
 * Reads a live menu back as text, one line per item in menu order, through GetMenuItemCount,
 * GetMenuItemInfoW and GetMenuStringW. Each submenu is read recursively, with its parent's path
 * plus "/" as the prefix, so a submenu's items follow right after their parent item.
 */
#include "ui/win32/menu_text.h"

#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

void Collect(HMENU menu, const std::wstring& path, std::vector<std::wstring>& lines) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    // An item whose type cannot be read gives no line at all.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii)) continue;
    if (mii.fType & MFT_SEPARATOR) {
      lines.push_back(path + L"-");
      continue;
    }
    // With no buffer, GetMenuStringW gives the length without the terminator; the second call gets
    // one more so the terminator fits, and the resize keeps only what was copied.
    std::wstring caption(static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION)), L'\0');
    if (!caption.empty())
      caption.resize(static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), caption.data(),
                                                        static_cast<int>(caption.size()) + 1, MF_BYPOSITION)));
    lines.push_back(path + caption);
    if (mii.hSubMenu) Collect(mii.hSubMenu, path + caption + L"/", lines);
  }
}

}  // namespace

std::vector<std::wstring> MenuTextLines(HMENU menu) {
  std::vector<std::wstring> lines;
  if (menu) Collect(menu, L"", lines);
  return lines;
}

}  // namespace rv::win32
