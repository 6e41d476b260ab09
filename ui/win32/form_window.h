#pragma once
// What the Win32 view keeps per loaded window and per control: the HWNDs and
// how much of the model's state they already show.
#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/form.h"
#include "platform/win32/owned_handle.h"
#include "ui/win32/menu_draw.h"
#include "ui/win32/menu_ids.h"

namespace rv::win32 {

// Control ids are stable: kControlIdBase + the control's index in its table.
constexpr int kControlIdBase = 1000;
// The window property that names a control; its value is a global atom of the
// name, so that a program outside can read it.
constexpr const wchar_t* kNameProperty = L"RvName";

struct ControlView {
  Window hwnd;
  uint64_t shownGeneration = 0;
  size_t shownLength = 0;  // bytes of model text the control shows
  std::vector<std::vector<std::string>> shownRows;
  int shownRow = -1;
  Bitmap picture;
  int pictureWidth = 0, pictureHeight = 0;
  bool tipAttached = false;
  Atom nameAtom;  // the value of its kNameProperty
};

class Win32View;

struct FormWindow {
  Win32View* view = nullptr;
  Form* form = nullptr;
  Window hwnd;
  Atom nameAtom;  // the value of its kNameProperty
  Menu menuBar;   // the window destroys it with itself: see Win32View::WindowDestroyed
  Form* owner = nullptr;
  bool modal = false;
  HWND tooltip = nullptr;  // the balloon control's window (its ControlView owns it)
  bool windowTipAttached = false;
  std::vector<ControlView> controls;
  std::unordered_map<const MenuItemDef*, int> menuIds;
  std::vector<std::string> menuActions;  // by id - kMenuIdBase
  std::unordered_map<const MenuItemDef*, MenuCaption> menuCaptions;  // owner-drawn items' data
  std::vector<HWND> disabledByModal;
  std::unordered_map<COLORREF, Brush> brushes;  // the controls' backgrounds, one per colour asked
  // The window's tray icon (win32_tray_hotkey.cpp) and the hot keys it registered.
  bool trayShown = false;
  Icon trayIcon;
  std::wstring trayTip;
  std::vector<int> hotkeys;
  int syncing = 0;  // > 0 while the view itself writes into the controls
  bool closing = false;

  int IndexOf(HWND control) const {
    int i = GetDlgCtrlID(control) - kControlIdBase;
    return i >= 0 && i < static_cast<int>(controls.size()) && controls[i].hwnd.get() == control ? i : -1;
  }
  const ControlDef& Def(int index) const { return form->def().controls[static_cast<size_t>(index)]; }
};

}  // namespace rv::win32
