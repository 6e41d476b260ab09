/*
 * Copies a window's rectangle from the screen into a bitmap, then either tallies its colours or
 * saves it as a PNG file through GDI+. Both public functions go through CaptureScreenArea, so they
 * see whatever covers the window on the screen at that moment, not just the window's own drawing.
 * SaveScreenshot needs GDI+ started, which main does before it runs any command.
 */
#include <windows.h>
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/win32/owned_handle.h"
#include "tools/driver/driver.h"

namespace rv::driver {

namespace {

// GDI+'s PNG encoder.
const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// The window's screen area as a compatible bitmap; none when the screen
// cannot be read.
win32::Bitmap CaptureScreenArea(HWND hwnd, int* width, int* height) {
  RECT rc;
  if (!GetWindowRect(hwnd, &rc)) return {};
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
  const win32::WindowDc screen(nullptr, GetDC(nullptr));
  const win32::MemoryDc mem(CreateCompatibleDC(screen.get()));
  // Compatible with the screen DC, so BitBlt copies without a format conversion.
  win32::Bitmap bitmap(CreateCompatibleBitmap(screen.get(), *width, *height));
  HGDIOBJ old = SelectObject(mem.get(), bitmap.get());
  const BOOL copied = BitBlt(mem.get(), 0, 0, *width, *height, screen.get(), rc.left, rc.top, SRCCOPY);
  // Puts the old bitmap back, so the returned bitmap is no longer selected into the memory DC, as
  // GetDIBits requires.
  SelectObject(mem.get(), old);
  if (!copied) bitmap.reset();
  return bitmap;
}

}  // namespace

bool CountColours(HWND hwnd, std::vector<std::pair<uint32_t, int>>* counts) {
  int w = 0, h = 0;
  const win32::Bitmap bitmap = CaptureScreenArea(hwnd, &w, &h);
  if (!bitmap) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height asks for rows top to bottom.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const win32::WindowDc screen(nullptr, GetDC(nullptr));
  const int lines = GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
  if (lines != h) return false;
  std::map<uint32_t, int> tally;
  // Drops the top byte, so each key is 0xRRGGBB alone.
  for (uint32_t p : pixels) ++tally[p & 0xFFFFFF];
  counts->assign(tally.begin(), tally.end());
  // std::sort is not stable, so colours with equal counts come in no set order.
  std::sort(counts->begin(), counts->end(), [](auto& a, auto& b) { return a.second > b.second; });
  return true;
}

// The window as it is on the screen, frame and title included.
bool SaveScreenshot(HWND hwnd, const std::wstring& path, std::string* error) {
  int w = 0, h = 0;
  const win32::Bitmap bitmap = CaptureScreenArea(hwnd, &w, &h);
  if (!bitmap) {
    *error = "cannot copy the screen";
    return false;
  }
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap.get(), nullptr));
  const bool saved = image && image->Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
  image.reset();
  if (!saved) *error = "cannot write the PNG file";
  return saved;
}

}  // namespace rv::driver
