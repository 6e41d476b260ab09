#include "ui/win32/control_traits.h"

#include <commctrl.h>

#include <cstring>
#include <iterator>

namespace rv::win32 {

namespace {

constexpr int kNoClick = -1;

// In the order of ControlKind.
constexpr ControlTraits kTraits[] = {
    // Edit: styles from the input mode, see EditStyle.
    {L"EDIT", 0, WS_EX_CLIENTEDGE, true, false, false, kNoClick, 1},
    // Button, CheckBox, Radio
    {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, true, false, true, BN_CLICKED, 1},
    {L"BUTTON", BS_CHECKBOX | WS_TABSTOP, 0, true, true, true, BN_CLICKED, 1},
    {L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0, true, true, true, BN_CLICKED, 1},
    // GroupBox
    {L"BUTTON", BS_GROUPBOX, 0, true, false, false, kNoClick, 2},
    // TransparentLabel, Label: captions are cut at the label's right edge
    // rather than wrapped onto a second line that the label's height would hide.
    {L"STATIC", SS_LEFTNOWORDWRAP, 0, true, false, false, kNoClick, 1},
    {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, true, false, false, STN_CLICKED, 1},
    // PictureBox: painted by the window from the picture bytes, top-left, clipped.
    {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0, false, false, false, STN_CLICKED, 1},
    // VScrollBar, StatusBar
    {L"SCROLLBAR", SBS_VERT, 0, false, false, false, kNoClick, 1},
    {STATUSCLASSNAMEW, CCS_BOTTOM, 0, false, false, false, kNoClick, 3},
    // Balloon: the tooltip is a popup owned by the window, made apart from the children.
    {nullptr, 0, 0, false, false, false, kNoClick, 1},
    // WebBrowser: the panel of the notice page, a child that shows the page's
    // address or text, lying over its fallback label.
    {L"STATIC", SS_OWNERDRAW, WS_EX_CLIENTEDGE, true, false, false, kNoClick, 0},
    // ListView
    {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE, false,
     false, false, kNoClick, 1},
};
static_assert(std::size(kTraits) == static_cast<size_t>(ControlKind::ListView) + 1,
              "one row per control kind");

bool HasLineBreak(const ControlDef& def) { return def.caption && std::strchr(def.caption, '\n'); }

DWORD EditStyle(const ControlDef& def) {
  DWORD style = WS_TABSTOP;
  if (def.flags & kMultiline) {
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (def.flags & kScrollBars) style |= WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL;
  } else {
    style |= ES_AUTOHSCROLL;
  }
  switch (def.mode) {
    case InputMode::ReadOnly: style |= ES_READONLY; break;
    case InputMode::Password: style |= ES_PASSWORD; break;
    case InputMode::Integer: style |= ES_NUMBER; break;
    case InputMode::Decimal:  // digits and one point, filtered as typed
    case InputMode::Normal: break;
  }
  return style;
}

}  // namespace

const ControlTraits& TraitsOf(ControlKind kind) { return kTraits[static_cast<size_t>(kind)]; }

ControlClass ClassFor(const ControlDef& def) {
  const ControlTraits& t = TraitsOf(def.kind);
  DWORD style = t.style;
  if (def.kind == ControlKind::Edit) style |= EditStyle(def);
  if (t.wrapsCaption && HasLineBreak(def)) style |= BS_MULTILINE;
  return {t.className, style, t.exStyle};
}

}  // namespace rv::win32
