/*
 * Drives owner-data list views from the rows the view keeps: ShowRows sets the item count after a
 * change, and FillCellText answers each draw request from those rows.
 */
#include "ui/win32/list_view_rows.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace rv::win32 {

void ShowRows(HWND list, const ShownRows& before, const ShownRows& now) {
  // True only when rows were appended: for example, 3 rows becoming 5 whose first 3 are unchanged.
  const bool grows =
      before.size() <= now.size() && std::equal(before.begin(), before.end(), now.begin());
  if (grows && before.size() == now.size()) return;
  // Added rows keep the scroll position and redraw only what is new.
  ListView_SetItemCountEx(list, static_cast<int>(now.size()), grows ? LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL : 0);
  if (!grows) {
    ListView_EnsureVisible(list, 0, FALSE);
    InvalidateRect(list, nullptr, TRUE);
  }
}

void FillCellText(LVITEMW& item, const ShownRows& rows) {
  // A row or cell out of range gets an empty string, so the buffer never keeps stale text.
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  std::wstring text;
  if (item.iItem >= 0 && static_cast<size_t>(item.iItem) < rows.size()) {
    const auto& cells = rows[static_cast<size_t>(item.iItem)];
    if (item.iSubItem >= 0 && static_cast<size_t>(item.iSubItem) < cells.size())
      text = Wide(cells[static_cast<size_t>(item.iSubItem)]);
  }
  lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
}

}  // namespace rv::win32
