#include "ui/win32/win32_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/wide.h"
#include "ui/win32/menu_draw.h"
#include "ui/win32/win32_view_internal.h"

// Menus (the bar and popups built from the tables) and the painting the
// window does for its controls: colours and owner-drawn controls.

namespace rv::win32 {

namespace {

void AssignMenuIds(FormWindow& fw) {
  for (const MenuItemDef* item : MenuItemsInIdOrder(fw.form->def())) {
    fw.menuIds[item] = static_cast<int>(fw.menuActions.size());
    fw.menuActions.push_back(item->action ? item->action : "");
  }
}

bool IsSeparator(const MenuItemDef& item) {
  return item.caption[0] == 0 || std::strcmp(item.caption, "-") == 0;
}

Menu BuildPopup(FormWindow& fw, std::span<const MenuItemDef> items);

// Items are owner-drawn (ui/win32/menu_draw.h); their captions live in the
// window's record, one per table item, however often a popup is rebuilt.
void AppendItem(FormWindow& fw, HMENU menu, const MenuItemDef& item, bool inBar) {
  MenuCaption& caption = fw.menuCaptions[&item];
  caption = {Wide(item.caption), inBar};
  if (!item.items.empty()) {
    Menu popup = BuildPopup(fw, item.items);
    // A drop-down taken into `menu` is destroyed with it.
    if (AppendCaptionItem(menu, caption, 0, popup.get())) (void)popup.release();
  } else if (IsSeparator(item)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    AppendCaptionItem(menu, caption, static_cast<UINT>(kMenuIdBase + fw.menuIds.at(&item)));
  }
}

Menu BuildPopup(FormWindow& fw, std::span<const MenuItemDef> items) {
  Menu menu(CreatePopupMenu());
  for (const MenuItemDef& item : items) {
    if (!menu || !item.caption) break;
    AppendItem(fw, menu.get(), item, false);
  }
  return menu;
}

}  // namespace

// The menu bar holds the menus not marked hidden; hidden ones (the tray
// menu) pop up on demand. Ids cover both.
Menu Win32View::CreateMenus(FormWindow& fw) {
  const auto menus = fw.form->def().menu;
  AssignMenuIds(fw);
  if (menus.empty()) return {};
  Menu bar(CreateMenu());
  for (const MenuItemDef& top : menus) {
    if (!bar || !top.caption) break;
    if (!top.hidden) AppendItem(fw, bar.get(), top, true);
  }
  return bar;
}

void Win32View::PopupMenu(Form& form, const std::string& menu) {
  RunOnUi([&] {
    FormWindow* fw = Find(form);
    if (!fw) return;
    for (const MenuItemDef& top : form.def().menu) {
      if (!top.caption) break;
      if (menu != top.caption) continue;
      Menu popup = BuildPopup(*fw, top.items);
      POINT pt;
      GetCursorPos(&pt);
      HWND hwnd = fw->hwnd.get();
      SetForegroundWindow(hwnd);
      TrackPopupMenu(popup.get(), TPM_RIGHTBUTTON, pt.x, pt.y, 0, hwnd, nullptr);
      PostMessageW(hwnd, WM_NULL, 0, 0);
      return;
    }
  });
}

// ---- painting ----------------------------------------------------------------

LRESULT Win32View::ControlColors(FormWindow& fw, HDC dc, HWND control, bool isEdit) {
  const int i = fw.IndexOf(control);
  const UINT msg = isEdit ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
  if (i < 0) return DefWindowProcW(fw.hwnd.get(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  const std::string name = fw.Def(i).name;
  const uint32_t text = fw.form->TextColor(name), back = fw.form->BackColor(name);
  if (text == kNoColor && back == kNoColor)
    return DefWindowProcW(fw.hwnd.get(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  if (text != kNoColor) SetTextColor(dc, text);
  COLORREF bg = back != kNoColor ? back : GetSysColor(isEdit ? COLOR_WINDOW : COLOR_BTNFACE);
  SetBkColor(dc, bg);
  return reinterpret_cast<LRESULT>(BrushOf(fw, bg));
}

void Win32View::DrawOwnerControl(FormWindow& fw, const DRAWITEMSTRUCT& dis) {
  const int i = fw.IndexOf(dis.hwndItem);
  if (i < 0) return;
  const ControlView& cv = fw.controls[static_cast<size_t>(i)];
  RECT rc = dis.rcItem;
  const ControlKind kind = fw.Def(i).kind;
  if (kind == ControlKind::PictureBox) {
    // The picture at its own size from the top-left corner, cut at the box,
    // on the background the window gives its static controls (the skin's).
    auto bg = reinterpret_cast<HBRUSH>(SendMessageW(fw.hwnd.get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dis.hDC),
                                                    reinterpret_cast<LPARAM>(dis.hwndItem)));
    FillRect(dis.hDC, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
    if (!cv.picture) return;
    MemoryDc mem(CreateCompatibleDC(dis.hDC));
    HGDIOBJ old = SelectObject(mem.get(), cv.picture.get());
    BitBlt(dis.hDC, 0, 0, std::min<int>(cv.pictureWidth, rc.right), std::min<int>(cv.pictureHeight, rc.bottom),
           mem.get(), 0, 0, SRCCOPY);
    SelectObject(mem.get(), old);
  } else if (kind == ControlKind::WebBrowser) {
    FillRect(dis.hDC, &rc, GetSysColorBrush(COLOR_WINDOW));
    std::wstring text = WindowText(dis.hwndItem);
    HGDIOBJ oldFont = SelectObject(dis.hDC, font_.get());
    SetBkMode(dis.hDC, TRANSPARENT);
    SetTextColor(dis.hDC, GetSysColor(COLOR_WINDOWTEXT));
    InflateRect(&rc, -4, -4);
    DrawTextW(dis.hDC, text.c_str(), static_cast<int>(text.size()), &rc, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dis.hDC, oldFont);
  }
}

}  // namespace rv::win32
