#include "ui/win32/win32_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/wide.h"
#include "ui/win32/control_traits.h"
#include "ui/win32/list_view_rows.h"
#include "ui/win32/picture_gdiplus.h"
#include "ui/win32/web_browser.h"
#include "ui/win32/win32_view_internal.h"

// Model to view: changes of the form model pulled into the controls.

namespace rv::win32 {

namespace {

constexpr uint32_t kTextBits = Bit(Change::Text) | Bit(Change::Append);
// A long run of appended text goes into the edit box in steps of this many
// bytes, each step one message, so the window keeps answering meanwhile.
constexpr size_t kAppendStep = 64 * 1024;

// The length of the first `limit` bytes of `text` cut back to a whole character.
size_t CutAtCharacter(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

void SetToolTip(HWND tooltip, HWND owner, HWND tool, const std::string& tip, bool* attached) {
  std::wstring w = Wide(tip);
  TOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(tool);
  ti.lpszText = w.data();
  if (!*attached) {
    if (tip.empty()) return;
    *attached = SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
  } else if (tip.empty()) {
    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    *attached = false;
  } else {
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

}  // namespace

void Win32View::Sync(FormWindow& fw, int control, uint32_t changes) {
  if (control < 0) {
    SyncWindow(fw, changes);
  } else if (control < static_cast<int>(fw.controls.size())) {
    SyncControl(fw, control, changes);
  }
}

void Win32View::SyncWindow(FormWindow& fw, uint32_t changes) {
  Form& form = *fw.form;
  HWND h = fw.hwnd.get();
  if (!h) return;
  fw.syncing++;
  if (changes & Bit(Change::WindowVisible)) {
    bool visible = form.WindowVisible();
    if (visible != (IsWindowVisible(h) != FALSE)) {
      ShowWindow(h, visible ? SW_SHOW : SW_HIDE);
      if (visible) SetForegroundWindow(h);
    }
  }
  if (changes & Bit(Change::WindowState)) {
    int state = form.WindowState();
    if (state == 2 && !IsIconic(h)) ShowWindow(h, SW_MINIMIZE);
    if (state == 1 && IsIconic(h)) ShowWindow(h, SW_RESTORE);
  }
  if (changes & Bit(Change::TopMost))
    SetWindowPos(h, form.TopMost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  fw.syncing--;
  if (changes & Bit(Change::Tip)) SyncWindowTip(fw);
}

void Win32View::SyncControl(FormWindow& fw, int index, uint32_t changes) {
  ControlView& cv = fw.controls[static_cast<size_t>(index)];
  HWND h = cv.hwnd.get();
  if (!h) return;
  if (changes & kTextBits) SyncText(fw, index);
  if (!(changes & ~kTextBits)) return;
  Form& form = *fw.form;
  ControlState s = form.SnapshotWithoutText(index);
  const ControlDef& def = *s.def;
  fw.syncing++;
  if ((changes & Bit(Change::Checked)) && TraitsOf(def.kind).hasCheck)
    SendMessageW(h, BM_SETCHECK, s.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if ((changes & Bit(Change::Enabled)) && def.kind != ControlKind::Balloon) EnableWindow(h, s.enabled);
  if ((changes & Bit(Change::Visible)) && def.kind != ControlKind::Balloon) {
    ShowWindow(h, s.visible && !(def.kind == ControlKind::WebBrowser && WebPanelFailed(h)) ? SW_SHOWNA : SW_HIDE);
    // A list view shown at the place of another one covers it.
    if (s.visible && def.kind == ControlKind::ListView)
      SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (changes & (Bit(Change::TextColor) | Bit(Change::BackColor))) InvalidateRect(h, nullptr, TRUE);
  if (changes & Bit(Change::Geometry)) {
    PlaceControl(fw, index);
    if (def.kind == ControlKind::GroupBox) PlaceChildrenOf(fw, def.name);
  }
  if (changes & Bit(Change::Rows)) SyncRows(fw, index, s);
  if (changes & Bit(Change::Scroll)) SetScrollBar(h, s.scroll);
  if (changes & Bit(Change::Picture)) {
    cv.picture = DecodePicture(form.Picture(def.name), &cv.pictureWidth, &cv.pictureHeight);
    InvalidateRect(h, nullptr, TRUE);
  }
  fw.syncing--;
  if (changes & Bit(Change::Tip)) SyncTip(fw, index, s.tip);
}

// Replaced text is set whole (unless the control already shows it, as after
// the user's own typing); appended text is inserted at the end, so a long log
// is never sent again on each append.
void Win32View::SyncText(FormWindow& fw, int index) {
  ControlView& cv = fw.controls[static_cast<size_t>(index)];
  const ControlDef& def = fw.Def(index);
  Form::TextUpdate u = fw.form->TextSince(index, cv.shownGeneration, cv.shownLength);
  cv.shownGeneration = u.generation;
  if (!u.replaced && def.kind == ControlKind::Edit && u.text.size() > kAppendStep) {
    u.text.resize(CutAtCharacter(u.text, kAppendStep));
    u.length = cv.shownLength + u.text.size();
    MarkDirty(*fw.form, index, Bit(Change::Append));  // the rest on a later message
  }
  cv.shownLength = u.length;
  if (!TraitsOf(def.kind).showsText) return;
  fw.syncing++;
  if (u.replaced) {
    std::wstring w = Wide(u.text);
    if (WindowText(cv.hwnd.get()) != w) SetWindowTextW(cv.hwnd.get(), w.c_str());
  } else if (!u.text.empty()) {
    std::wstring w = Wide(u.text);
    if (def.kind == ControlKind::Edit) {
      LRESULT end = GetWindowTextLengthW(cv.hwnd.get());
      SendMessageW(cv.hwnd.get(), EM_SETSEL, end, end);
      SendMessageW(cv.hwnd.get(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
    } else {
      SetWindowTextW(cv.hwnd.get(), (WindowText(cv.hwnd.get()) + w).c_str());
    }
  }
  if (def.kind == ControlKind::WebBrowser) {
    InvalidateRect(cv.hwnd.get(), nullptr, TRUE);
    if (u.replaced) NavigateWebPanel(cv.hwnd.get(), u.text);  // the panel's text is its address
  }
  fw.syncing--;
}

void Win32View::SyncRows(FormWindow& fw, int index, const ControlState& s) {
  ControlView& cv = fw.controls[static_cast<size_t>(index)];
  HWND h = cv.hwnd.get();
  fw.syncing++;
  // The list reads its cells from shownRows: they are in place before it is told.
  const ShownRows before = std::move(cv.shownRows);
  cv.shownRows = s.rows;
  ShowRows(h, before, cv.shownRows);
  if (s.currentRow != cv.shownRow) {
    ListView_SetItemState(h, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (s.currentRow >= 0 && s.currentRow < static_cast<int>(s.rows.size())) {
      ListView_SetItemState(h, s.currentRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      ListView_EnsureVisible(h, s.currentRow, FALSE);
    }
    cv.shownRow = s.currentRow;
  }
  fw.syncing--;
}

void Win32View::SyncTip(FormWindow& fw, int index, const std::string& tip) {
  ControlView& cv = fw.controls[static_cast<size_t>(index)];
  if (fw.tooltip && cv.hwnd) SetToolTip(fw.tooltip, fw.hwnd.get(), cv.hwnd.get(), tip, &cv.tipAttached);
}

void Win32View::SyncWindowTip(FormWindow& fw) {
  if (fw.tooltip) SetToolTip(fw.tooltip, fw.hwnd.get(), fw.hwnd.get(), fw.form->WindowTip(), &fw.windowTipAttached);
}

// Geometry in the tables is relative to the enclosing group box; the child
// windows all belong to the top-level window, so the groups' origins add up.
void Win32View::PlaceControl(FormWindow& fw, int index) {
  const ControlDef& def = fw.Def(index);
  HWND h = fw.controls[static_cast<size_t>(index)].hwnd.get();
  if (!h || def.kind == ControlKind::StatusBar || def.kind == ControlKind::Balloon) return;
  Form& form = *fw.form;
  Form::Rect r = form.Geometry(def.name);
  int x = r.x, y = r.y;
  for (const char* parent = def.parent; parent && form.Has(parent);) {
    Form::Rect p = form.Geometry(parent);
    x += p.x;
    y += p.y;
    parent = form.def().controls[static_cast<size_t>(form.IndexOf(parent))].parent;
  }
  MoveWindow(h, x, y, r.w, r.h, TRUE);
}

void Win32View::PlaceChildrenOf(FormWindow& fw, const char* group) {
  for (int i = 0; i < static_cast<int>(fw.controls.size()); ++i) {
    const ControlDef& def = fw.Def(i);
    if (!def.parent || std::strcmp(def.parent, group) != 0) continue;
    PlaceControl(fw, i);
    if (def.kind == ControlKind::GroupBox) PlaceChildrenOf(fw, def.name);
  }
}

}  // namespace rv::win32
