// rvdriver's control commands: read a control, type into it, click it, scroll it.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

namespace {

// Writes key=value lines in a fixed order; the checked, rows, selected and scroll lines appear
// only for their control classes, and text comes last.
std::string GetCommand(Context& c, const Args& a, Output& out) {
  HWND h;
  if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
  // x and y are offsets inside the selected window's client area, so they do not change when the
  // window moves.
  RECT rc = ClientRectOf(c.window, h);
  const LONG style = GetWindowLongW(h, GWL_STYLE);
  const std::string cls = ClassOf(h);
  out.push_back("name=" + a[1]);
  out.push_back("class=" + cls);
  out.push_back("id=" + std::to_string(GetDlgCtrlID(h)));
  out.push_back("x=" + std::to_string(rc.left));
  out.push_back("y=" + std::to_string(rc.top));
  out.push_back("w=" + std::to_string(rc.right - rc.left));
  out.push_back("h=" + std::to_string(rc.bottom - rc.top));
  out.push_back(std::string("enabled=") + (IsWindowEnabled(h) ? "1" : "0"));
  // This reads the control's own WS_VISIBLE bit, whereas IsWindowVisible would also need every
  // parent to be visible.
  out.push_back(std::string("visible=") + ((style & WS_VISIBLE) ? "1" : "0"));
  if (_wcsicmp(Wide(cls).c_str(), L"Button") == 0) {
    DWORD_PTR state = 0;
    // The 5 s cap with SMTO_ABORTIFHUNG keeps a hung program from blocking the driver. If the call
    // fails, state stays 0 and the line reads checked=0; an indeterminate box also reads 0.
    SendMessageTimeoutW(h, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    out.push_back(std::string("checked=") + (state == BST_CHECKED ? "1" : "0"));
  }
  // Unlike the Button and ScrollBar checks, this compare is case-sensitive.
  if (cls == "SysListView32") {
    out.push_back("rows=" + std::to_string(ListRows(h).size()));
    out.push_back("selected=" + std::to_string(ListSelectedRow(h)));
  }
  if (_wcsicmp(Wide(cls).c_str(), L"ScrollBar") == 0) {
    SCROLLINFO si{};
    // cbSize must be set before GetScrollInfo; the mask asks only for range and position, printed
    // as "min,max,pos", such as 0,100,40.
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    GetScrollInfo(h, SB_CTL, &si);
    out.push_back("scroll=" + std::to_string(si.nMin) + "," + std::to_string(si.nMax) + "," + std::to_string(si.nPos));
  }
  out.push_back("text=" + Escape(TextOf(h)));
  return {};
}

}  // namespace

// std::map::insert skips keys that are already present, so a name added earlier by another family
// is not replaced.
void AddControlCommands(CommandTable& table) {
  table.insert({
    {"list-controls",
     [](Context& c, const Args&, Output& out) -> std::string {
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       for (HWND h : NamedControls(c.window)) {
         RECT rc = ClientRectOf(c.window, h);
         // One tab-separated line per control: id, name, class, and x,y,w,h.
         out.push_back(std::to_string(GetDlgCtrlID(h)) + "\t" + RvName(h) + "\t" + ClassOf(h) + "\t" +
                       std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                       std::to_string(rc.right - rc.left) + "," + std::to_string(rc.bottom - rc.top));
       }
       return {};
     }},
    {"get", GetCommand},
    {"save-text",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // save-text NAME FILE: the whole text as UTF-8 into FILE.
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       if (a.size() < 3) return "missing file";
       // The text is read before the file is opened; CREATE_ALWAYS truncates an existing file, and
       // Rest lets the path hold spaces.
       std::string text = TextOf(h);
       HANDLE f = CreateFileW(Wide(Rest(a, 2)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
       if (f == INVALID_HANDLE_VALUE) return "cannot create file";
       DWORD written = 0;
       WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
       CloseHandle(f);
       // bytes= gives the text's size even when fewer bytes were written; the short write is
       // reported through the return value.
       out.push_back("bytes=" + std::to_string(text.size()));
       return written == text.size() ? "" : "short write";
     }},
    {"text-length",
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       DWORD_PTR length = 0;
       // A failed or hung send reports "timeout" and writes no length line.
       if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) return "timeout";
       out.push_back("length=" + std::to_string(length));
       return {};
     }},
    {"wait-text",
     [](Context& c, const Args& a, Output&) -> std::string {
       // wait-text NAME TIMEOUT TEXT
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // TEXT may be left out, and then the wait is for an empty text. A TIMEOUT that is not a
       // number becomes 0, which means one check.
       if (a.size() < 3) return "usage: wait-text NAME TIMEOUT TEXT";
       std::string want = Rest(a, 3);
       std::string last;
       // `last` keeps the final text read, so the time-out error can show it.
       if (WaitFor(Number(a[2]), [&] { return (last = TextOf(h)) == want; })) return {};
       return "timeout, text is " + Escape(last);
     }},
    {"set",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // With no text given, the control is set to empty. `text` stays alive until the send
       // returns, which covers the whole time the target reads the pointer.
       std::wstring text = Wide(Rest(a, 2));
       DWORD_PTR r = 0;
       if (!SendMessageTimeoutW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 10000, &r))
         return "timeout";
       return {};
     }},
    {"type",
     [](Context& c, const Args& a, Output&) -> std::string {
       // Characters as typed keys, each one posted.
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // lParam 1 is a repeat count of one. Characters outside the BMP go out as two posted UTF-16
       // units.
       for (wchar_t ch : Wide(Rest(a, 2))) PostMessageW(h, WM_CHAR, ch, 1);
       return {};
     }},
    {"click",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       if (_wcsicmp(Wide(ClassOf(h)).c_str(), L"Button") == 0) {
         PostMessageW(h, BM_CLICK, 0, 0);
       } else {
         RECT rc;
         GetClientRect(h, &rc);
         // GetClientRect's left and top are 0, so halving right and bottom gives the centre: an
         // 80x20 control is clicked at (40,10).
         PostClickAt(h, rc.right / 2, rc.bottom / 2, false);
       }
       return {};
     }},
    {"mouse-down",
     [](Context& c, const Args& a, Output&) -> std::string {
       // A press and release of the left button in the middle of the control.
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       RECT rc;
       GetClientRect(h, &rc);
       PostClickAt(h, rc.right / 2, rc.bottom / 2, false);
       return {};
     }},
    {"leave",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // Only the notification is posted; the keyboard focus itself does not move.
       PostMessageW(h, WM_KILLFOCUS, 0, 0);
       return {};
     }},
    {"scroll",
     [](Context& c, const Args& a, Output&) -> std::string {
       // scroll NAME POS: as the thumb dragged to POS and let go.
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       if (a.size() < 3) return "missing position";
       int pos = Number(a[2]);
       // The thumb is moved and redrawn first; then the selected window gets the thumb-position
       // and end-scroll notifications, with the bar as lParam. The position rides in the high word
       // of WPARAM, so it is cut to 16 bits.
       SendMessageTimeoutW(h, SBM_SETPOS, pos, TRUE, SMTO_ABORTIFHUNG, 5000, nullptr);
       PostMessageW(c.window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(h));
       PostMessageW(c.window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
       return {};
     }}
  });
}

}  // namespace rv::driver
