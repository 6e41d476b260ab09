#pragma once
// The list views hold no rows of their own (LVS_OWNERDATA): the view keeps
// the rows it shows and the list asks for the texts of the rows it draws, so
// that ten thousand rows cost one count and no insertion.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace rv::win32 {

using ShownRows = std::vector<std::vector<std::string>>;

// Makes `list` show `now` in place of `before`: one count, and a redraw of
// what changed (the whole list when the rows were replaced, not only added to).
void ShowRows(HWND list, const ShownRows& before, const ShownRows& now);

// Answers LVN_GETDISPINFOW: the cell's text copied into the list's buffer.
void FillCellText(LVITEMW& item, const ShownRows& rows);

}  // namespace rv::win32
