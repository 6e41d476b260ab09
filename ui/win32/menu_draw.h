#pragma once
// Menu items drawn by the program in its CJK font: the system's menu font
// has no Chinese glyphs on every system (Wine shows boxes), so every item of
// the menu bar and its drop-downs is owner-drawn. Each item still carries its
// caption as its menu text, for GetMenuString, screen readers and the
// keyboard.
#include <windows.h>

#include <string>

namespace rv::win32 {

// What an owner-drawn item carries as its item data; must outlive the menu.
struct MenuCaption {
  std::wstring text;
  bool inBar = false;  // a top-level item of the menu bar
};

// Appends an owner-drawn item with `caption` as its text and item data: a
// command with `id`, or the drop-down `popup` when it is given. False when
// the menu refused the item (a refused drop-down is still the caller's).
bool AppendCaptionItem(HMENU menu, MenuCaption& caption, UINT id, HMENU popup = nullptr);

void MeasureMenuItem(HWND hwnd, HFONT font, MEASUREITEMSTRUCT& mis);
void DrawMenuItem(HFONT font, const DRAWITEMSTRUCT& dis);

}  // namespace rv::win32
