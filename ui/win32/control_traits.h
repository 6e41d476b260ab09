#pragma once
// One table of what each kind of control of the form tables is in Win32: its
// window class and styles, whether its window text is the model's text, which
// notification is its click, and where it lies in the stacking order.
#include <windows.h>

#include "core/form_defs.h"

namespace rv::win32 {

struct ControlTraits {
  const wchar_t* className;  // nullptr: the kind has no child window of its own
  DWORD style;               // besides WS_CHILD, visibility and the per-control styles
  DWORD exStyle;
  bool showsText;       // the model's text is the window's text
  bool hasCheck;        // a check mark that follows the model's checked state
  bool wrapsCaption;    // a caption with a line break is shown on several lines
  int clickCode;        // WM_COMMAND code that is a click on it, -1 for none
  // Child windows are stacked by rank, lowest on top: web panels over their
  // fallback labels, the other controls in table order, group boxes (inner
  // ones above outer ones), status bars at the bottom.
  int stackRank;
};

const ControlTraits& TraitsOf(ControlKind kind);

struct ControlClass {
  const wchar_t* className;  // nullptr: the kind has no child window of its own
  DWORD style;
  DWORD exStyle;
};

// The kind's class and styles with those of this one control added (edit
// modes, multi-line captions).
ControlClass ClassFor(const ControlDef& def);

// Edit boxes keep text far beyond the default limit of about 30,000 characters.
constexpr LPARAM kEditTextLimit = 0x7FFFFFFE;

}  // namespace rv::win32
