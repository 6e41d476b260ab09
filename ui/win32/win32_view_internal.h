#pragma once
// Small pieces shared by the files of the Win32 view (win32_view.cpp,
// win32_controls.cpp, win32_sync.cpp, win32_input.cpp, win32_menus.cpp).
#include <windows.h>

#include <algorithm>
#include <string>

#include "core/form.h"
#include "ui/win32/form_window.h"

namespace rv::win32 {

constexpr uint32_t Bit(Change c) { return 1u << static_cast<unsigned>(c); }

inline std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, w.data(), n + 1);
  w.resize(static_cast<size_t>(std::max(n, 0)));
  return w;
}

inline void SetScrollBar(HWND bar, const ScrollDef& s) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  si.nMin = s.minimum;
  si.nMax = s.maximum;
  si.nPos = s.position;
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
}

}  // namespace rv::win32
