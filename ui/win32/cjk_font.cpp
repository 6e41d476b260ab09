/*
 * Picks the first installed face of three by asking GDI to enumerate each name on the screen, then
 * creates a normal-weight GB2312 font from it.
 */
#include "ui/win32/cjk_font.h"

#include <initializer_list>

namespace rv::win32 {

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning zero stops the enumeration at the first match, since one hit is enough.
  return 0;
}

bool FaceInstalled(const wchar_t* face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  WindowDc screen(nullptr, GetDC(nullptr));
  EnumFontFamiliesExW(screen.get(), &lf, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

Font CreateCjkFont(int pixels) {
  const wchar_t* face = L"SimSun";
  for (const wchar_t* candidate : {L"SimSun", L"WenQuanYi Zen Hei Sharp", L"WenQuanYi Zen Hei"})
    if (FaceInstalled(candidate)) {
      face = candidate;
      break;
    }
  // A negative height asks for the character height rather than the cell height, so `pixels` is
  // the glyph size.
  return Font(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
}

}  // namespace rv::win32
