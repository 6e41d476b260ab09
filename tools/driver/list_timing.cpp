// timed-rows: how soon a click fills a list view, timed inside the driver.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tools/driver/driver.h"

namespace rv::driver {

namespace {

double NowMicros() {
  static const double perUs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / perUs;
}

// The list's row count; -1 when it does not answer. A list busy taking rows
// answers once it has them all.
long RowCount(HWND list) {
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &n)) return -1;
  return static_cast<long>(n);
}

}  // namespace

std::string TimedRows(HWND button, HWND list, long count, long timeoutMs, std::vector<std::string>& out) {
  if (RowCount(list) == count) return "the list holds that many rows already";
  const double start = NowMicros();
  PostMessageW(button, BM_CLICK, 0, 0);
  double rowsUs = -1;
  while (NowMicros() - start < timeoutMs * 1000.0) {
    if (RowCount(list) == count) {
      rowsUs = NowMicros() - start;
      break;
    }
    Sleep(1);
  }
  if (rowsUs < 0) return "time-out";
  // Drawn: the list paints what it now holds before this returns.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const double paintedUs = NowMicros() - start;
  out.push_back("rows_us=" + std::to_string(static_cast<long long>(rowsUs)));
  out.push_back("painted_us=" + std::to_string(static_cast<long long>(paintedUs)));
  return {};
}

}  // namespace rv::driver
