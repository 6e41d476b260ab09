/*
 * Decodes an image held in memory: the bytes go into a memory stream, GDI+ decodes them, and the
 * result is converted to a GDI bitmap, with transparent pixels filled in white.
 */
#include "ui/win32/picture_gdiplus.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
// gdiplus.h wants min and max, which NOMINMAX took away.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>

namespace rv::win32 {

Bitmap DecodePicture(const std::string& bytes, int* width, int* height) {
  *width = *height = 0;
  // Empty input, or more than 0x7FFFFFFF bytes, gives an empty bitmap and a size of 0 by 0.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return {};
  ComPtr<IStream> stream(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  if (!stream) return {};
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.get()));
  stream.reset();
  Bitmap out;
  // The width and height are set only when both decoding and conversion succeed; otherwise they
  // stay 0.
  if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok &&
      bitmap->GetHBITMAP(Gdiplus::Color(255, 255, 255), out.Put()) == Gdiplus::Ok) {
    *width = static_cast<int>(bitmap->GetWidth());
    *height = static_cast<int>(bitmap->GetHeight());
  }
  return out;
}

}  // namespace rv::win32
