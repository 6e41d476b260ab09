// rvskin.dll, the program's skin library. The program carries it inside
// itself and maps it from memory, so it is built without the C runtime's
// start-up code (no thread-local data, no static constructors) and has an
// entry point of its own.
//
// SkinH_AttachRes reads a skin file (ui/skin_format.h) and repaints, in the
// skin's colours, what the windows of the calling thread leave at the
// system's defaults: window and group backgrounds, push button faces, scroll
// bar tracks, and the caption and border of each window where the system
// lets a window paint them (with desktop composition the system keeps its
// own frame, and the painting there goes unseen). A colour a window
// states itself (its answer to WM_CTLCOLOR* is not the system's own brush)
// is left alone, and so is every font.
#include <windows.h>
#include <commctrl.h>

#include "ui/skin_format.h"

namespace {

using rv::SkinLook;

constexpr UINT_PTR kFrameSubclass = 0x52564631;   // top-level windows
constexpr UINT_PTR kButtonSubclass = 0x52564632;  // push buttons
constexpr UINT_PTR kGroupSubclass = 0x52564633;   // group boxes

SkinLook g_look;
HBRUSH g_brush[rv::kSkinPartCount];
HHOOK g_hook;
bool g_attached;

bool Has(unsigned part) { return g_attached && g_look.colour[part] != rv::kSkinUnset; }
COLORREF Colour(unsigned part) { return g_look.colour[part]; }

HBRUSH Brush(unsigned part) {
  // handle: one per part for the program's life; SetLook deletes it when its colour changes.
  if (!g_brush[part]) g_brush[part] = CreateSolidBrush(Colour(part));
  return g_brush[part];
}

void SetLook(const SkinLook& look) {
  for (unsigned p = 0; p < rv::kSkinPartCount; ++p) {
    if (g_brush[p] && look.colour[p] != g_look.colour[p]) {
      DeleteObject(g_brush[p]);
      g_brush[p] = nullptr;
    }
    g_look.colour[p] = look.colour[p];
  }
  g_attached = true;
}

bool ClassIs(HWND h, const wchar_t* name) {
  wchar_t buffer[32];
  return GetClassNameW(h, buffer, 32) > 0 && lstrcmpiW(buffer, name) == 0;
}

LONG ButtonType(HWND h) { return GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK; }

bool IsPushButton(HWND h) {
  const LONG style = GetWindowLongW(h, GWL_STYLE);
  const LONG type = style & BS_TYPEMASK;
  return ClassIs(h, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) &&
         !(style & (BS_BITMAP | BS_ICON));
}

bool IsGroupBox(HWND h) { return ClassIs(h, L"Button") && ButtonType(h) == BS_GROUPBOX; }

// The program's own windows paint their background with the system's face colour.
bool IsSkinnableFrame(HWND h) {
  if (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) return false;
  const auto background = reinterpret_cast<HBRUSH>(GetClassLongPtrW(h, GCLP_HBRBACKGROUND));
  return background == reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)) ||
         background == GetSysColorBrush(COLOR_BTNFACE);
}

// ---- colours of the children ------------------------------------------------

// Is the control a group box, or does it lie inside one of its siblings that is?
bool InGroup(HWND control) {
  if (IsGroupBox(control)) return true;
  HWND parent = GetParent(control);
  RECT rc;
  if (!parent || !GetWindowRect(control, &rc)) return false;
  for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
    RECT g;
    if (s == control || !IsWindowVisible(s) || !IsGroupBox(s) || !GetWindowRect(s, &g)) continue;
    if (rc.left >= g.left && rc.top >= g.top && rc.right <= g.right && rc.bottom <= g.bottom) return true;
  }
  return false;
}

// The window's own answer first: only the system's default brush gives way
// to the skin.
LRESULT ControlColour(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT own = DefSubclassProc(hwnd, msg, wp, lp);
  if (reinterpret_cast<HBRUSH>(own) != GetSysColorBrush(COLOR_BTNFACE)) return own;
  const HWND control = reinterpret_cast<HWND>(lp);
  const unsigned part = control != hwnd && InGroup(control) && Has(rv::kSkinGroup) ? rv::kSkinGroup : rv::kSkinWindow;
  if (!Has(part)) return own;
  SetBkColor(reinterpret_cast<HDC>(wp), Colour(part));
  return reinterpret_cast<LRESULT>(Brush(part));
}

// ---- push buttons ---------------------------------------------------------------

void FillBar(HDC dc, int left, int top, int right, int bottom, unsigned part) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, Brush(part));
}

void PaintButton(HWND h, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  const LRESULT state = SendMessageW(h, BM_GETSTATE, 0, 0);
  const bool pushed = (state & BST_PUSHED) != 0, enabled = IsWindowEnabled(h) != FALSE;
  FillRect(dc, &rc, Brush(rv::kSkinButtonFace));
  const unsigned lit = pushed ? rv::kSkinButtonShadow : rv::kSkinButtonLight;
  const unsigned shade = pushed ? rv::kSkinButtonLight : rv::kSkinButtonShadow;
  FrameRect(dc, &rc, Brush(rv::kSkinButtonShadow));
  FillBar(dc, rc.left + 1, rc.top + 1, rc.right - 1, rc.top + 2, lit);
  FillBar(dc, rc.left + 1, rc.top + 1, rc.left + 2, rc.bottom - 1, lit);
  FillBar(dc, rc.left + 1, rc.bottom - 2, rc.right - 1, rc.bottom - 1, shade);
  FillBar(dc, rc.right - 2, rc.top + 1, rc.right - 1, rc.bottom - 1, shade);

  wchar_t text[256];
  const int length = GetWindowTextW(h, text, 256);
  const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? Colour(rv::kSkinButtonText) : GetSysColor(COLOR_GRAYTEXT));
  RECT area = rc;
  InflateRect(&area, -4, -3);
  if (pushed) OffsetRect(&area, 1, 1);
  UINT format = DT_CENTER | DT_NOPREFIX;
  if (GetWindowLongW(h, GWL_STYLE) & BS_MULTILINE) {
    RECT measured = area;
    DrawTextW(dc, text, length, &measured, format | DT_WORDBREAK | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    if (height < area.bottom - area.top) area.top += (area.bottom - area.top - height) / 2;
    format |= DT_WORDBREAK;
  } else {
    format |= DT_VCENTER | DT_SINGLELINE;
  }
  DrawTextW(dc, text, length, &area, format);
  SelectObject(dc, oldFont);
  if (GetFocus() == h && !(SendMessageW(h, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
    RECT focus = rc;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  if (!Has(rv::kSkinButtonFace) || !Has(rv::kSkinButtonLight) || !Has(rv::kSkinButtonShadow) ||
      !Has(rv::kSkinButtonText))
    return DefSubclassProc(h, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintButton(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: PaintButton(h, reinterpret_cast<HDC>(wp)); return 0;
    case WM_ERASEBKGND: return 1;
    // The button draws these changes at once itself; paint over them.
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE: {
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      if (IsWindow(h)) InvalidateRect(h, nullptr, FALSE);
      return r;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(h, ButtonProc, id); break;
    default: break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

// A group box paints only its frame and caption; its inside is erased here.
LRESULT CALLBACK GroupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  if (msg == WM_ERASEBKGND && Has(rv::kSkinGroup)) {
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(reinterpret_cast<HDC>(wp), &rc, Brush(rv::kSkinGroup));
    return 1;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(h, GroupProc, id);
  return DefSubclassProc(h, msg, wp, lp);
}

BOOL CALLBACK SkinChild(HWND h, LPARAM) {
  if (IsPushButton(h)) {
    SetWindowSubclass(h, ButtonProc, kButtonSubclass, 0);
  } else if (IsGroupBox(h)) {
    SetWindowSubclass(h, GroupProc, kGroupSubclass, 0);
  }
  return TRUE;
}

// ---- caption and border ---------------------------------------------------------

// Where the system puts a caption button, counted from the right: 0 close,
// 1 maximise, 2 minimise.
RECT CaptionButton(const RECT& inside, int slot) {
  const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
  RECT r = inside;
  r.right -= slot * cx;
  r.left = r.right - cx;
  r.bottom = r.top + cy - 2;
  r.top += 2;
  r.right -= 2;
  return r;
}

void PaintFrame(HWND h, bool active) {
  const LONG style = GetWindowLongW(h, GWL_STYLE);
  if ((style & WS_CAPTION) != WS_CAPTION || IsIconic(h) || !IsWindowVisible(h)) return;
  const unsigned captionPart = active ? rv::kSkinCaption : rv::kSkinCaptionInactive;
  if (!Has(captionPart) || !Has(rv::kSkinCaptionText) || !Has(rv::kSkinFrame)) return;
  RECT w;
  GetWindowRect(h, &w);
  OffsetRect(&w, -w.left, -w.top);
  const bool thick = (style & WS_THICKFRAME) != 0;
  const int bx = GetSystemMetrics(thick ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
  const int by = GetSystemMetrics(thick ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  FillBar(dc, 0, 0, w.right, by, rv::kSkinFrame);
  FillBar(dc, 0, 0, bx, w.bottom, rv::kSkinFrame);
  FillBar(dc, w.right - bx, 0, w.right, w.bottom, rv::kSkinFrame);
  FillBar(dc, 0, w.bottom - by, w.right, w.bottom, rv::kSkinFrame);

  const RECT inside{bx, by, w.right - bx, w.bottom - by};
  RECT caption{bx, by, w.right - bx, by + captionHeight - 1};
  FillRect(dc, &caption, Brush(captionPart));
  RECT text = caption;
  text.left += 4;
  if (style & WS_SYSMENU) {
    const int icon = GetSystemMetrics(SM_CXSMICON);
    auto small = reinterpret_cast<HICON>(SendMessageW(h, WM_GETICON, ICON_SMALL2, 0));
    if (!small) small = reinterpret_cast<HICON>(GetClassLongPtrW(h, GCLP_HICONSM));
    if (!small) small = reinterpret_cast<HICON>(GetClassLongPtrW(h, GCLP_HICON));
    if (small)
      DrawIconEx(dc, caption.left + 2, caption.top + (captionHeight - 1 - icon) / 2, small, icon, icon, 0, nullptr,
                 DI_NORMAL);
    text.left = caption.left + icon + 6;
    RECT close = CaptionButton(inside, 0);
    DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    text.right = close.left - 2;
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      RECT max = CaptionButton(inside, 1), min = CaptionButton(inside, 2);
      DrawFrameControl(dc, &max, DFC_CAPTION, DFCS_CAPTIONMAX | ((style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
      DrawFrameControl(dc, &min, DFC_CAPTION, DFCS_CAPTIONMIN | ((style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
      text.right = min.left - 2;
    }
  }
  wchar_t title[256];
  const int length = GetWindowTextW(h, title, 256);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  HFONT font = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                   ? CreateFontIndirectW(&metrics.lfCaptionFont)
                   : nullptr;
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Colour(rv::kSkinCaptionText));
  DrawTextW(dc, title, length, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  ReleaseDC(h, dc);
}

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (Has(rv::kSkinWindow)) {
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(reinterpret_cast<HDC>(wp), &rc, Brush(rv::kSkinWindow));
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: return ControlColour(h, msg, wp, lp);
    case WM_CTLCOLORSCROLLBAR:
      if (Has(rv::kSkinScrollTrack)) {
        DefSubclassProc(h, msg, wp, lp);
        SetBkColor(reinterpret_cast<HDC>(wp), Colour(rv::kSkinScrollTrack));
        return reinterpret_cast<LRESULT>(Brush(rv::kSkinScrollTrack));
      }
      break;
    // The system paints the frame on these; the skin paints over it.
    case WM_NCPAINT:
    case WM_SETTEXT: {
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      PaintFrame(h, GetActiveWindow() == h);
      return r;
    }
    case WM_NCACTIVATE: {
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      PaintFrame(h, wp != FALSE);
      return r;
    }
    // Controls made after the attach are skinned once their window shows.
    case WM_SHOWWINDOW:
      if (wp) EnumChildWindows(h, SkinChild, 0);
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(h, FrameProc, id); break;
    default: break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

void SkinWindow(HWND h) {
  if (!IsSkinnableFrame(h)) return;
  SetWindowSubclass(h, FrameProc, kFrameSubclass, 0);
  EnumChildWindows(h, SkinChild, 0);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CALLBACK SkinThreadWindow(HWND h, LPARAM) {
  SkinWindow(h);
  return TRUE;
}

// Windows the thread makes later are skinned as they are made.
LRESULT CALLBACK CreationHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    const HWND h = reinterpret_cast<HWND>(wp);
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
    if (!(create->style & WS_CHILD) && IsSkinnableFrame(h)) SetWindowSubclass(h, FrameProc, kFrameSubclass, 0);
  }
  return CallNextHookEx(g_hook, code, wp, lp);
}

}  // namespace

extern "C" {

// (skin data, its length, password, hue, saturation, brightness) -> 1 when
// the skin is attached to the calling thread's windows, 0 when the data is
// not a skin file (the windows then stay as they are).
__declspec(dllexport) int WINAPI SkinH_AttachRes(const unsigned char* data, int length, const char* password, int hue,
                                                 int saturation, int brightness) {
  (void)password;  // the skin files are not enciphered
  SkinLook look;
  if (!data || length <= 0 || !rv::ParseSkin(data, static_cast<size_t>(length), &look)) return 0;
  rv::AdjustSkinLook(&look, hue, saturation, brightness);
  SetLook(look);
  // handle: the skin stays attached to the thread for the program's life.
  if (!g_hook) g_hook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
  EnumThreadWindows(GetCurrentThreadId(), SkinThreadWindow, 0);
  return 1;
}

// What the library holds, for the program's tests: `which` 0 counts its GDI
// objects (the parts' brushes), 1 its USER objects (the creation hook).
__declspec(dllexport) int WINAPI RvSkinHeldObjects(int which) {
  int held = 0;
  if (which == 0)
    for (HBRUSH brush : g_brush) held += brush ? 1 : 0;
  if (which == 1) held = g_hook ? 1 : 0;
  return held;
}

// The library's other entry points take no part in this program's skinning:
// they answer 0. They are cdecl, so a call with any arguments is safe.
#define RV_SKIN_NO_OP(name) \
  __declspec(dllexport) int __cdecl name() { return 0; }
RV_SKIN_NO_OP(SkinH_AdjustAero)
RV_SKIN_NO_OP(SkinH_AdjustHSV)
RV_SKIN_NO_OP(SkinH_Attach)
RV_SKIN_NO_OP(SkinH_AttachEx)
RV_SKIN_NO_OP(SkinH_AttachExt)
RV_SKIN_NO_OP(SkinH_AttachResEx)
RV_SKIN_NO_OP(SkinH_Detach)
RV_SKIN_NO_OP(SkinH_DetachEx)
RV_SKIN_NO_OP(SkinH_GetColor)
RV_SKIN_NO_OP(SkinH_LockUpdate)
RV_SKIN_NO_OP(SkinH_Map)
RV_SKIN_NO_OP(SkinH_NineBlt)
RV_SKIN_NO_OP(SkinH_SetAero)
RV_SKIN_NO_OP(SkinH_SetBackColor)
RV_SKIN_NO_OP(SkinH_SetFont)
RV_SKIN_NO_OP(SkinH_SetFontEx)
RV_SKIN_NO_OP(SkinH_SetForeColor)
RV_SKIN_NO_OP(SkinH_SetMenuAlpha)
RV_SKIN_NO_OP(SkinH_SetTitleMenuBar)
RV_SKIN_NO_OP(SkinH_SetWindowAlpha)
RV_SKIN_NO_OP(SkinH_SetWindowMovable)
RV_SKIN_NO_OP(SkinH_VerifySign)
#undef RV_SKIN_NO_OP

// Nothing to set up: the skin is attached by SkinH_AttachRes.
BOOL WINAPI SkinLibraryEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
