/*
 * Builds the child windows of a form window from the form's control table. For each control it
 * takes a snapshot of the model state and creates a matching window: a topmost balloon tooltip, or
 * a child of the control's class. It tags the window with the control's name atom, subclasses it
 * and loads its initial content by kind. All children are then restacked by their kind's rank.
 * fw.syncing is raised while the initial state is pushed, so that HandleCommand does not report
 * the notifications this raises as user input.
 */
#include "ui/win32/win32_view.h"

#include <commctrl.h>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/win32/wide.h"
#include "ui/win32/control_traits.h"
#include "ui/win32/picture_gdiplus.h"
#include "ui/win32/win32_view_internal.h"

// Creating the child windows of a form window from its table.

namespace rv::win32 {

namespace {

void SetStatusPanes(HWND bar, std::span<const PaneDef> panes) {
  std::vector<int> edges;
  int right = 0;
  // Parts are given as running right edges: widths 100, 50 and 80 give edges 100, 150 and 230.
  for (const PaneDef& p : panes) edges.push_back(right += p.width);
  if (edges.empty()) return;
  SendMessageW(bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (size_t i = 0; i < panes.size(); ++i) {
    std::wstring w = Wide(panes[i].caption ? panes[i].caption : "");
    SendMessageW(bar, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(w.c_str()));
  }
}

void AddColumns(HWND list, std::span<const ColumnDef> columns) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  int i = 0;
  for (const ColumnDef& c : columns) {
    std::wstring w = Wide(c.caption ? c.caption : "");
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = c.width;
    col.pszText = w.data();
    // Column i goes to subitem i, so the first column shows the item text and the later ones show
    // subitems.
    col.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
    ++i;
  }
}

}  // namespace

void Win32View::CreateControls(FormWindow& fw) {
  Form& form = *fw.form;
  for (int i = 0; i < form.ControlCount(); ++i) {
    ControlState s = form.Snapshot(i);
    const ControlDef& def = *s.def;
    ControlView& cv = fw.controls[static_cast<size_t>(i)];
    // The snapshot's text generation and length are recorded as already shown in the new window.
    cv.shownGeneration = s.textGeneration;
    cv.shownLength = s.text.size();
    if (def.kind == ControlKind::Balloon) {
      cv.hwnd.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_BALLOON | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fw.hwnd.get(), nullptr, instance_,
                                    nullptr));
      if (cv.hwnd) SendMessageW(cv.hwnd.get(), TTM_SETMAXTIPWIDTH, 0, 360);  // wraps, and honours line breaks
      // With more than one balloon, fw.tooltip ends up as the last one created.
      fw.tooltip = cv.hwnd.get();
    } else {
      ControlClass cls = ClassFor(def);
      // Kinds with no window class get no window; their hwnd stays empty, and the restack below
      // leaves them out.
      if (!cls.className) continue;
      DWORD style = WS_CHILD | WS_CLIPSIBLINGS | cls.style;
      if (s.visible) style |= WS_VISIBLE;
      if (!s.enabled) style |= WS_DISABLED;
      std::wstring text = TraitsOf(def.kind).showsText ? Wide(s.text) : std::wstring();
      // The window is created at 0,0 with the snapshot's size, and PlaceControl positions it. Its
      // child id is kControlIdBase plus its index in the table.
      cv.hwnd.reset(CreateWindowExW(cls.exStyle, cls.className, text.c_str(), style, 0, 0, s.w, s.h, fw.hwnd.get(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + i)), instance_,
                                    nullptr));
    }
    const HWND h = cv.hwnd.get();
    if (!h) continue;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // Each window carries its control's name as a global atom in kNameProperty; cv.nameAtom owns
    // the atom.
    cv.nameAtom.reset(GlobalAddAtomW(Wide(def.name).c_str()));
    SetPropW(h, kNameProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(cv.nameAtom.get())));
    // Balloons get the font and the name only: no subclass, no placement and no stacking.
    if (def.kind == ControlKind::Balloon) continue;
    SetWindowSubclass(h, ControlSubclass, 1, reinterpret_cast<DWORD_PTR>(this));
    PlaceControl(fw, i);
    // syncing is a counter, so nested pushes work. While it is non-zero, HandleCommand swallows
    // control commands and HandleNotify reports no row selection.
    fw.syncing++;
    switch (def.kind) {
      case ControlKind::Edit:
        SendMessageW(h, EM_SETLIMITTEXT, kEditTextLimit, 0);
        if (def.mode == InputMode::Password) SendMessageW(h, EM_SETPASSWORDCHAR, L'*', 0);
        break;
      case ControlKind::CheckBox:
      case ControlKind::Radio:
        SendMessageW(h, BM_SETCHECK, s.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::StatusBar: SetStatusPanes(h, def.panes); break;
      case ControlKind::ListView:
        AddColumns(h, def.columns);
        SyncRows(fw, i, s);
        break;
      case ControlKind::VScrollBar: SetScrollBar(h, s.scroll); break;
      case ControlKind::PictureBox:
        // A failed decode leaves the picture empty and its size at 0 by 0.
        if (!s.picture.empty()) cv.picture = DecodePicture(s.picture, &cv.pictureWidth, &cv.pictureHeight);
        break;
      default: break;
    }
    fw.syncing--;
    if (!s.tip.empty()) SyncTip(fw, i, s.tip);
  }
  // Stack the children by rank (see ControlTraits::stackRank).
  std::vector<int> order;
  for (int i = 0; i < form.ControlCount(); ++i)
    if (fw.controls[static_cast<size_t>(i)].hwnd && fw.Def(i).kind != ControlKind::Balloon) order.push_back(i);
  // A stable sort by stackRank, ascending, that keeps table order within each rank except rank 2,
  // which is reversed: indices 3 and 7, both of rank 2, sort as 7 before 3.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int ra = TraitsOf(fw.Def(a).kind).stackRank, rb = TraitsOf(fw.Def(b).kind).stackRank;
    if (ra != rb) return ra < rb;
    return ra == 2 ? a > b : a < b;
  });
  // Each window goes just below the one before it, so the first in the order ends on top.
  HWND after = HWND_TOP;
  for (int i : order) {
    HWND h = fw.controls[static_cast<size_t>(i)].hwnd.get();
    SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = h;
  }
}

}  // namespace rv::win32
