// Status bars, like list views, answer only with pointers into their own
// process: the driver lends them memory there.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/wide.h"
#include "tools/driver/driver.h"

namespace rv::driver {

namespace {

constexpr int kMostPanes = 64;
constexpr size_t kTextChars = 2048;

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result);
  return static_cast<LRESULT>(result);
}

}  // namespace

std::vector<StatusPane> StatusPanes(HWND bar) {
  std::vector<StatusPane> out;
  // The remote block holds up to kMostPanes right edges first, then the text room after them.
  RemoteBuffer buf(bar, sizeof(int) * kMostPanes + kTextChars * sizeof(wchar_t));
  if (!buf.ok()) return out;
  const int count = static_cast<int>(Send(bar, SB_GETPARTS, kMostPanes, reinterpret_cast<LPARAM>(buf.address())));
  // A bar that does not answer returns 0 and yields no panes.
  if (count <= 0 || count > kMostPanes) return out;
  int edges[kMostPanes] = {};
  buf.Read(edges, sizeof(int) * static_cast<size_t>(count));
  void* text = static_cast<char*>(buf.address()) + sizeof(int) * kMostPanes;
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const LRESULT length = Send(bar, SB_GETTEXTLENGTHW, i, 0);
    // The low word of the reply is the text length; the high word carries drawing flags.
    const size_t chars = LOWORD(length);
    std::wstring w(kTextChars, L'\0');
    // A pane whose text would not fit is not fetched and comes out empty.
    if (chars < kTextChars) {
      Send(bar, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(text));
      buf.Read(w.data(), (chars + 1) * sizeof(wchar_t), sizeof(int) * kMostPanes);
    }
    w.resize(chars < kTextChars ? chars : 0);
    // Edges are right edges, so a width is this edge minus the last one: edges 100, 250, -1 give
    // widths 100, 150 and -1.
    out.push_back({edges[i] < 0 ? -1 : edges[i] - left, win32::Utf8(w)});
    left = edges[i];
  }
  return out;
}

}  // namespace rv::driver
