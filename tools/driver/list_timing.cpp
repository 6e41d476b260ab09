// timed-rows: how soon a click fills a list view, timed inside the driver.

#include "tools/driver/commands.h"

namespace rv::driver {

std::string TimedRows(HWND button, HWND list, long count, long timeoutMs, std::vector<std::string>& out) {
  // A list busy taking rows answers once it has them all.
  auto holds = [&] { return ListRowCount(list) == count; };
  if (holds()) return "the list holds that many rows already";
  const double start = NowUs();
  PostMessageW(button, BM_CLICK, 0, 0);
  const double rowsUs = PollUs(start, static_cast<int>(timeoutMs), 1, holds);
  if (rowsUs < 0) return "time-out";
  // Drawn: the list paints what it now holds before this returns.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  out.push_back("rows_us=" + Micros(rowsUs));
  out.push_back("painted_us=" + Micros(NowUs() - start));
  return {};
}

}  // namespace rv::driver
