#pragma once
#include <windows.h>

#include <string>

#include "platform/win32/owned_handle.h"

namespace rv::win32 {

// Decodes image bytes (JPEG, PNG, BMP, GIF) through GDI+ into a bitmap of the
// image's own pixel size; none for bytes that are no image. GDI+ must be
// started (main does).
Bitmap DecodePicture(const std::string& bytes, int* width, int* height);

}  // namespace rv::win32
