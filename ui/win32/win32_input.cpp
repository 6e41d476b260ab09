/*
 * Turns the messages of form windows and their controls into model events. FormProc attaches the
 * FormWindow from the create parameters at WM_NCCREATE and passes every later message to
 * HandleFormMessage. There, message hooks and then the tray and hot-key handling get the first
 * chance before the message is dispatched. Commands, list-view notifications and scroll-bar
 * messages become forms_ calls such as UserClick, UserType, UserSelectRow and UserScroll.
 * ControlSubclass, on each control, reports mouse presses, filters keys in decimal edits and
 * paints group-box backgrounds. Commands and row selections raised while fw.syncing is non-zero
 * come from the view itself and are not passed on.
 */
#include "ui/win32/win32_view.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide.h"
#include "ui/win32/control_traits.h"
#include "ui/win32/list_view_rows.h"
#include "ui/win32/menu_draw.h"
#include "ui/win32/win32_view_internal.h"

// View to model: the form window's messages, and the user's input on the
// controls turned into the model's user events.

namespace rv::win32 {

namespace {

FormWindow* FormOf(HWND hwnd) {
  // A null handle gives nullptr. Before WM_NCCREATE the user data is still 0, so those messages
  // get default handling.
  return hwnd ? reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

}  // namespace

LRESULT CALLBACK Win32View::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* fw = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    // The messages of the creation see the window already; CreateFormWindow
    // takes the same handle again.
    fw->hwnd.reset(hwnd);
    // From here on, FormOf finds this FormWindow for every message of the window.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fw));
    // The form window carries its form's name as an atom in kNameProperty, as its controls do.
    fw->nameAtom.reset(GlobalAddAtomW(Wide(fw->form->name()).c_str()));
    SetPropW(hwnd, kNameProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(fw->nameAtom.get())));
  }
  FormWindow* fw = FormOf(hwnd);
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no FormWindow here.
  if (!fw) return DefWindowProcW(hwnd, msg, wp, lp);
  return fw->view->HandleFormMessage(*fw, msg, wp, lp);
}

// After a call into forms_ the window may be gone (a handler can close it):
// each branch returns at once and touches `fw` no more.
LRESULT Win32View::HandleFormMessage(FormWindow& fw, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = fw.hwnd.get();
  // Hooks run in their order in hooks_; the first one that reports the message as handled ends
  // processing with its result.
  for (const MessageHook& hook : hooks_) {
    LRESULT result = 0;
    if (hook(*fw.form, hwnd, msg, wp, lp, &result)) return result;
  }
  // The tray and hot-key messages it takes are answered with 0.
  if (HandleTrayOrHotkey(fw, msg, wp, lp)) return 0;
  switch (msg) {
    case WM_COMMAND:
      if (HandleCommand(fw, wp, lp)) return 0;
      break;
    case WM_NOTIFY:
      if (HandleNotify(fw, *reinterpret_cast<const NMHDR*>(lp))) return 0;
      break;
    case WM_VSCROLL:
      // Only scroll-bar controls send a non-null lParam; the window's own scroll bar, with lParam
      // 0, goes to DefWindowProcW.
      if (lp) {
        HandleScroll(fw, reinterpret_cast<HWND>(lp), wp);
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
      return ControlColors(fw, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), true);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ControlColors(fw, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), false);
    case WM_MEASUREITEM:
      // Only owner-drawn menu items are measured here; other measure requests get default
      // handling.
      if (reinterpret_cast<const MEASUREITEMSTRUCT*>(lp)->CtlType == ODT_MENU) {
        MeasureMenuItem(hwnd, font_.get(), *reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->CtlType == ODT_MENU) {
        DrawMenuItem(font_.get(), *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      } else {
        DrawOwnerControl(fw, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      }
      // Every WM_DRAWITEM answers TRUE, whether it is for a menu item or an owner-drawn control.
      return TRUE;
    case WM_SIZE: {
      // A status bar fits itself to its parent when it gets WM_SIZE, so each one is sent one.
      for (size_t i = 0; i < fw.controls.size(); ++i)
        if (fw.Def(static_cast<int>(i)).kind == ControlKind::StatusBar && fw.controls[i].hwnd)
          SendMessageW(fw.controls[i].hwnd.get(), WM_SIZE, 0, 0);
      Form& form = *fw.form;
      const bool minimised = wp == SIZE_MINIMIZED;
      // The code uses 2 for minimised and 1 for restored. A minimise, or a restore from the
      // minimised state, changes the state and fires kEvPositionChanged. A maximise leaves it
      // alone, and a restore while it is already 1 fires nothing.
      if (minimised != (form.WindowState() == 2) && (minimised || wp == SIZE_RESTORED)) {
        form.SetWindowState(minimised ? 2 : 1);
        forms_.Fire(form, "", kEvPositionChanged);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      // WM_CLOSE never reaches DefWindowProcW; closing is left to forms_.Destroy, and the flag
      // makes any repeated WM_CLOSE do nothing.
      if (!fw.closing) {
        fw.closing = true;
        forms_.Destroy(*fw.form);
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Win32View::HandleCommand(FormWindow& fw, WPARAM wp, LPARAM lp) {
  HWND control = reinterpret_cast<HWND>(lp);
  const int code = HIWORD(wp);
  Form& form = *fw.form;
  if (!control) {
    // Menu commands come with no control handle, and the id less kMenuIdBase indexes
    // fw.menuActions: id 20003 gives item 3.
    int item = static_cast<int>(LOWORD(wp)) - kMenuIdBase;
    // Code 0 comes from a menu and 1 from an accelerator; any other code, or an id out of range,
    // is left to default handling.
    if (code > 1 || item < 0 || item >= static_cast<int>(fw.menuActions.size())) return false;
    // The action is copied because UserMenu can close the window and free fw.
    std::string action = fw.menuActions[static_cast<size_t>(item)];
    // An item with an empty action is still taken, and nothing is done.
    if (!action.empty()) forms_.UserMenu(form, action);
    return true;
  }
  const int i = fw.IndexOf(control);
  if (i < 0) return false;
  // A command raised by the view's own updates is taken but not reported.
  if (fw.syncing) return true;
  const ControlDef& def = fw.Def(i);
  // The name is copied, since a handler can close the window and free its table.
  const std::string name = def.name;
  // Each kind's clickCode decides which notification counts as a click; it is checked before the
  // edit codes.
  if (code == TraitsOf(def.kind).clickCode) {
    forms_.UserClick(form, name);
  } else if (def.kind == ControlKind::Edit && code == EN_CHANGE) {
    // Each EN_CHANGE sends the whole current text, not just the change.
    forms_.UserType(form, name, Utf8(WindowText(control)));
  } else if (def.kind == ControlKind::Edit && code == EN_KILLFOCUS) {
    forms_.UserLeave(form, name);
  } else {
    return false;
  }
  return true;
}

bool Win32View::HandleNotify(FormWindow& fw, const NMHDR& hdr) {
  const int i = fw.IndexOf(hdr.hwndFrom);
  if (i < 0 || fw.Def(i).kind != ControlKind::ListView) return false;
  Form& form = *fw.form;
  const std::string name = fw.Def(i).name;
  if (hdr.code == LVN_ITEMCHANGED) {
    const auto& nm = reinterpret_cast<const NMLISTVIEW&>(hdr);
    // Only a change into the selected state counts: the state must have changed, the row must be
    // newly selected and it must be a real row. Deselections and focus changes pass unreported.
    const bool selected = (nm.uChanged & LVIF_STATE) && (nm.uNewState & LVIS_SELECTED) &&
                          !(nm.uOldState & LVIS_SELECTED) && nm.iItem >= 0;
    if (selected && !fw.syncing) {
      // The shown row is recorded before the model hears of the selection.
      fw.controls[static_cast<size_t>(i)].shownRow = nm.iItem;
      forms_.UserSelectRow(form, name, nm.iItem);
    }
    return true;
  }
  if (hdr.code == LVN_GETDISPINFOW) {
    // The list asks for a cell it is about to draw or hand out.
    auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(hdr));
    // The cells come from the rows last shown, not from the model directly.
    FillCellText(info.item, fw.controls[static_cast<size_t>(i)].shownRows);
    return true;
  }
  if (hdr.code == NM_DBLCLK) {
    const auto& act = reinterpret_cast<const NMITEMACTIVATE&>(hdr);
    // A double click on empty space, where iItem is -1, is taken without an event.
    if (act.iItem >= 0) {
      fw.controls[static_cast<size_t>(i)].shownRow = act.iItem;
      forms_.UserDoubleClickRow(form, name, act.iItem);
    }
    return true;
  }
  return false;
}

void Win32View::HandleScroll(FormWindow& fw, HWND bar, WPARAM wp) {
  const int code = LOWORD(wp);
  const int i = fw.IndexOf(bar);
  // SB_ENDSCROLL closes every scroll and carries no new position, so it is ignored.
  if (i < 0 || code == SB_ENDSCROLL) return;
  Form& form = *fw.form;
  const std::string name = fw.Def(i).name;
  ScrollDef s = form.Scroll(name);
  int pos = s.position;
  // Steps below 1 act as 1, so line and page moves move by at least one.
  const int line = std::max(1, s.lineStep), page = std::max(1, s.pageStep);
  switch (code) {
    // The position is not clamped here: position 0 with SB_LINEUP and a line step of 5 passes -5
    // to UserScroll.
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = s.minimum; break;
    case SB_BOTTOM: pos = s.maximum; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(bar, SB_CTL, &si);
      // Tracking uses the 32-bit nTrackPos; the final position comes from the 16-bit high word of
      // wParam.
      pos = code == SB_THUMBTRACK ? si.nTrackPos : HIWORD(wp);
      break;
    }
    // Any other code sends no event.
    default: return;
  }
  forms_.UserScroll(form, name, pos);
}

LRESULT CALLBACK Win32View::ControlSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR ref) {
  auto* view = reinterpret_cast<Win32View*>(ref);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The press reaches the model before the click that follows it.
      FormWindow* fw = FormOf(GetParent(hwnd));
      // Controls are found through their parent's FormWindow; a window outside any form gives -1.
      const int i = fw ? fw->IndexOf(hwnd) : -1;
      if (i >= 0) {
        view->forms_.UserMouseDown(*fw->form, fw->Def(i).name);
        // A handler run by UserMouseDown may destroy the control; the message is then dropped
        // rather than passed on to a window that is gone.
        if (!IsWindow(hwnd)) return 0;
      }
      break;
    }
    case WM_CHAR: {
      FormWindow* fw = FormOf(GetParent(hwnd));
      const int i = fw ? fw->IndexOf(hwnd) : -1;
      const bool decimal = i >= 0 && fw->Def(i).kind == ControlKind::Edit && fw->Def(i).mode == InputMode::Decimal;
      // Control characters below 0x20, such as backspace, pass, and so do digits and '.'; any
      // other character beeps and is dropped. Pasted text does not pass through WM_CHAR.
      if (decimal && wp >= 0x20 && !(wp >= L'0' && wp <= L'9') && wp != L'.') {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_ERASEBKGND: {
      // A group box paints only its frame; with the window clipping its
      // children, the inside would stay unpainted.
      FormWindow* fw = FormOf(GetParent(hwnd));
      const int i = fw ? fw->IndexOf(hwnd) : -1;
      if (i >= 0 && fw->Def(i).kind == ControlKind::GroupBox) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Returns 1, so the background counts as erased and the default handler does not erase it
        // again.
        FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
      }
      break;
    }
    // Removes the subclass added with id 1 in CreateControls, as the window ends.
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, ControlSubclass, 1); break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace rv::win32
