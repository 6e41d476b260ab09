// List views answer only with pointers into their own process: the driver
// lends them memory there.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "platform/win32/wide.h"
#include "tools/driver/driver.h"

namespace rv::driver {

// Opens the owner's process with only the memory rights that Write and Read need, then commits
// `size` bytes there; if either step fails remote_ stays null, so ok() is false and every Write
// and Read returns false.
RemoteBuffer::RemoteBuffer(HWND owner, size_t size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(owner, &pid);
  process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (process_) remote_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

// MEM_RELEASE takes a size of 0 and frees the whole block.
RemoteBuffer::~RemoteBuffer() {
  if (remote_) VirtualFreeEx(process_.get(), remote_, 0, MEM_RELEASE);
}

// `offset` counts bytes from the start of the remote block; the call succeeds only when all `size`
// bytes were copied.
bool RemoteBuffer::Write(const void* data, size_t size, size_t offset) {
  SIZE_T done = 0;
  return remote_ && WriteProcessMemory(process_.get(), static_cast<char*>(remote_) + offset, data, size, &done) &&
         done == size;
}

bool RemoteBuffer::Read(void* data, size_t size, size_t offset) {
  SIZE_T done = 0;
  return remote_ && ReadProcessMemory(process_.get(), static_cast<char*>(remote_) + offset, data, size, &done) &&
         done == size;
}

namespace {

// Room, in UTF-16 characters, for one cell text or column caption.
constexpr size_t kTextChars = 1024;

// A window that hangs or does not answer within 10 s leaves result at 0, so callers read that as
// the window's answer.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result);
  return static_cast<LRESULT>(result);
}

std::string CellText(HWND list, RemoteBuffer& buf, int row, int column) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  // The remote block holds the LVITEMW first and the text right after it, so pszText is an address
  // inside the list's process.
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buf.address()) + sizeof(LVITEMW));
  item.cchTextMax = kTextChars;
  wchar_t empty = 0;
  buf.Write(&item, sizeof item);
  buf.Write(&empty, sizeof empty, sizeof(LVITEMW));
  // LVM_GETITEMTEXTW returns the number of characters it copied.
  LRESULT n = Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(buf.address()));
  std::wstring text(kTextChars, L'\0');
  buf.Read(text.data(), kTextChars * sizeof(wchar_t), sizeof(LVITEMW));
  // Keeps only the first n characters: n=5 keeps 5. A result of 0 or less, or of kTextChars or
  // more, gives an empty string.
  text.resize(n > 0 && static_cast<size_t>(n) < kTextChars ? static_cast<size_t>(n) : 0);
  return win32::Utf8(text);
}

}  // namespace

int ListColumnCount(HWND list) {
  // Columns are counted through the header control; a list without one gives 0, and ListRows then
  // returns rows with no cells.
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(Send(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::vector<std::pair<std::string, int>> ListColumns(HWND list) {
  std::vector<std::pair<std::string, int>> out;
  RemoteBuffer buf(list, sizeof(LVCOLUMNW) + kTextChars * sizeof(wchar_t));
  if (!buf.ok()) return out;
  const int count = ListColumnCount(list);
  for (int c = 0; c < count; ++c) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buf.address()) + sizeof(LVCOLUMNW));
    col.cchTextMax = kTextChars;
    buf.Write(&col, sizeof col);
    // Stops at the first column the list refuses, so `out` holds only the columns before it.
    if (!Send(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(buf.address()))) break;
    // Reads the structure back because the list wrote the column width into col.cx.
    buf.Read(&col, sizeof col);
    std::wstring text(kTextChars, L'\0');
    buf.Read(text.data(), kTextChars * sizeof(wchar_t), sizeof(LVCOLUMNW));
    text.resize(wcsnlen(text.c_str(), kTextChars));
    out.emplace_back(win32::Utf8(text), col.cx);
  }
  return out;
}

std::vector<ListRow> ListRows(HWND list) {
  std::vector<ListRow> rows;
  RemoteBuffer buf(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  if (!buf.ok()) return rows;
  // One remote buffer serves every cell, so a list costs rows × columns round trips.
  const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
  const int columns = ListColumnCount(list);
  for (int r = 0; r < count; ++r) {
    ListRow row;
    for (int c = 0; c < columns; ++c) row.cells.push_back(CellText(list, buf, r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The program's row handler runs inside the call: one that shows a notice
// keeps it from returning until the box is closed. Then the row counts as
// selected once the list says so, and the lent memory (read before the
// handler ran) is left to the program.
bool ListSelect(HWND list, int row) {
  // Held on the heap so the buffer can be abandoned, not freed, if the call below times out.
  auto buf = std::make_unique<RemoteBuffer>(list, sizeof(LVITEMW));
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  if (!buf->Write(&item, sizeof item)) return false;
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(buf->address()), SMTO_ABORTIFHUNG,
                          2000, &result))
    return result != 0;
  buf.release();
  return ListSelectedRow(list) == row;
}

bool ListRowCentre(HWND list, int row, POINT* centre) {
  RemoteBuffer buf(list, sizeof(RECT));
  RECT rc{};
  // On input LVM_GETITEMRECT reads the kind of rectangle from `left`; LVIR_BOUNDS asks for the
  // whole row.
  rc.left = LVIR_BOUNDS;
  if (!buf.Write(&rc, sizeof rc) || !Send(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(buf.address())) ||
      !buf.Read(&rc, sizeof rc))
    return false;
  // A point 8 pixels in from the row's left edge, at half its height: a row from top 20 to bottom
  // 37 gives y=28.
  centre->x = rc.left + 8;
  centre->y = (rc.top + rc.bottom) / 2;
  return true;
}

int ListRowCount(HWND list) {
  DWORD_PTR n = 0;
  // -1 keeps a list that does not answer apart from an empty one.
  if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &n)) return -1;
  return static_cast<int>(n);
}

int ListSelectedRow(HWND list) {
  // Searching from -1 finds the first selected row; the list returns -1 when none is selected.
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace rv::driver
