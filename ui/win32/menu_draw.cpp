/*
 * Owner-drawn menu items carry a pointer to their MenuCaption as item data, and the measure and
 * draw requests read the caption back to size and paint it in the given font.
 */
#include "ui/win32/menu_draw.h"

#include <algorithm>

#include "platform/win32/owned_handle.h"

namespace rv::win32 {

namespace {

// Room around the caption: the bar's items are spaced like the system's,
// a drop-down's items leave the check-mark column free.
constexpr int kBarPadding = 8, kPopupLeft = 20, kPopupRight = 16;

// A zero item data yields null, which both the measure and the draw step skip.
const MenuCaption* CaptionOf(ULONG_PTR data) { return reinterpret_cast<const MenuCaption*>(data); }

}  // namespace

bool AppendCaptionItem(HMENU menu, MenuCaption& caption, UINT id, HMENU popup) {
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_DATA | (popup ? MIIM_SUBMENU : MIIM_ID);
  mii.fType = MFT_OWNERDRAW;
  mii.dwTypeData = caption.text.data();
  mii.cch = static_cast<UINT>(caption.text.size());
  // The item keeps only this address, so the MenuCaption must not move or be freed while the menu
  // exists.
  mii.dwItemData = reinterpret_cast<ULONG_PTR>(&caption);
  mii.wID = id;
  mii.hSubMenu = popup;
  // A position equal to the current count appends the item at the end.
  return InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mii) != FALSE;
}

void MeasureMenuItem(HWND hwnd, HFONT font, MEASUREITEMSTRUCT& mis) {
  const MenuCaption* caption = CaptionOf(mis.itemData);
  if (!caption) return;
  WindowDc dc(hwnd, GetDC(hwnd));
  HGDIOBJ old = SelectObject(dc.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), caption->text.c_str(), static_cast<int>(caption->text.size()), &size);
  SelectObject(dc.get(), old);
  // For example, a caption 40 pixels wide measures 56 in the bar and 76 in a drop-down.
  mis.itemWidth = static_cast<UINT>(size.cx + (caption->inBar ? 2 * kBarPadding : kPopupLeft + kPopupRight));
  // The height is at least the system menu height less one, so short text still gives a full row,
  // and taller fonts get six pixels of room.
  mis.itemHeight = static_cast<UINT>(std::max<int>(size.cy + 6, GetSystemMetrics(SM_CYMENU) - 1));
}

void DrawMenuItem(HFONT font, const DRAWITEMSTRUCT& dis) {
  const MenuCaption* caption = CaptionOf(dis.itemData);
  if (!caption) return;
  const bool selected = (dis.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
  const bool grayed = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  RECT rc = dis.rcItem;
  FillRect(dis.hDC, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  HGDIOBJ old = SelectObject(dis.hDC, font);
  SetBkMode(dis.hDC, TRANSPARENT);
  // Gray takes precedence over highlight, so a disabled item under the cursor still reads as
  // disabled.
  SetTextColor(dis.hDC, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (caption->inBar) {
    format |= DT_CENTER;
  } else {
    rc.left += kPopupLeft;
  }
  DrawTextW(dis.hDC, caption->text.c_str(), static_cast<int>(caption->text.size()), &rc, format);
  SelectObject(dis.hDC, old);
}

}  // namespace rv::win32
