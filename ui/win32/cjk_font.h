#pragma once
#include <windows.h>

#include "platform/win32/owned_handle.h"

namespace rv::win32 {

// The font of every control: Chinese text renders only with an explicit CJK
// face. "SimSun" where the system has it (a Chinese Windows; a Wine prefix
// that maps the name to a face of its own), else the first of
// "WenQuanYi Zen Hei Sharp" and "WenQuanYi Zen Hei" that is installed, else
// "SimSun" all the same; `pixels` high. The faces are chosen for their small
// sizes: both SimSun and Zen Hei Sharp carry hand-drawn glyphs for 12 pixels,
// where Zen Hei's outlines lose strokes.
Font CreateCjkFont(int pixels);

}  // namespace rv::win32
