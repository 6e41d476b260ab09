// rvdriver's window commands: find, wait for, close, raise and minimise top-level windows.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

void AddWindowCommands(CommandTable& table) {
  table.insert({
    {"wait-window",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // wait-window TITLE-OR-FORM-NAME TIMEOUT-MS: a visible window.
       if (a.size() < 3) return "usage: wait-window TITLE TIMEOUT";
       // Joins every word between the command name and the last argument with single spaces, so a
       // title can span several words: "wait-window Report Viewer 3000" gives the key "Report
       // Viewer" and a timeout of 3000 ms.
       std::string key = Unescape([&] { Args t(a.begin() + 1, a.end() - 1); std::string s; for (auto& w : t) s += (s.empty() ? "" : " ") + w; return s; }());
       HWND found = nullptr;
       // The predicate both tests and stores, so once WaitFor succeeds `found` holds the window
       // that satisfied the last check.
       if (!WaitFor(Number(a.back()), [&] { return (found = FindTopLevel(key, true)) != nullptr; }))
         return "timeout";
       // Selects the window, so the commands that call NeedWindow act on it afterwards.
       c.window = found;
       DWORD pid = 0;
       GetWindowThreadProcessId(found, &pid);
       out.push_back("hwnd=" + Hex(found));
       out.push_back("pid=" + std::to_string(pid));
       return {};
     }},
    {"find-window",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // find-window TITLE-OR-FORM-NAME: hidden windows too; selects it.
       HWND found = FindTopLevel(Rest(a, 1), false);
       if (!found) return "not found";
       c.window = found;
       out.push_back(std::string("visible=") + (IsWindowVisible(found) ? "1" : "0"));
       return {};
     }},
    {"window-info",
     [](Context& c, const Args&, Output& out) -> std::string {
       // Any non-empty text from NeedWindow ends the command with that text as its error.
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       RECT rc;
       GetWindowRect(c.window, &rc);
       out.push_back("name=" + RvName(c.window));
       out.push_back("title=" + Escape(TextOf(c.window)));
       out.push_back("w=" + std::to_string(rc.right - rc.left));
       out.push_back("h=" + std::to_string(rc.bottom - rc.top));
       out.push_back(std::string("visible=") + (IsWindowVisible(c.window) ? "1" : "0"));
       out.push_back(std::string("enabled=") + (IsWindowEnabled(c.window) ? "1" : "0"));
       out.push_back(std::string("iconic=") + (IsIconic(c.window) ? "1" : "0"));
       out.push_back(std::string("topmost=") + ((GetWindowLongW(c.window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? "1" : "0"));
       // Where the client area starts inside the window (and its screenshot).
       POINT origin{0, 0};
       ClientToScreen(c.window, &origin);
       RECT client;
       GetClientRect(c.window, &client);
       // The client origin in screen coordinates minus the window's top-left corner gives the
       // client area's offset inside the window: a window left edge at 100 with its client origin
       // at 108 prints client-x=8.
       out.push_back("client-x=" + std::to_string(origin.x - rc.left));
       out.push_back("client-y=" + std::to_string(origin.y - rc.top));
       // GetClientRect always reports left and top as 0, so right and bottom are the client width
       // and height.
       out.push_back("client-w=" + std::to_string(client.right));
       out.push_back("client-h=" + std::to_string(client.bottom));
       return {};
     }},
    {"wait-gone",
     [](Context&, const Args& a, Output&) -> std::string {
       if (a.size() < 3) return "usage: wait-gone TITLE TIMEOUT";
       // Only the single word after the command is the key, taken as it stands, and a[2] is the
       // timeout.
       std::string key = a[1];
       // Succeeds once no visible top-level window matches, so a window that is only hidden
       // already counts as gone.
       return WaitFor(Number(a[2]), [&] { return FindTopLevel(key, true) == nullptr; }) ? "" : "timeout";
     }},
    {"close",
     [](Context& c, const Args&, Output&) -> std::string {
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       // Posting returns at once, so the window may still exist when "ok" prints; wait-gone waits
       // for it to close.
       PostMessageW(c.window, WM_CLOSE, 0, 0);
       return {};
     }},
    {"raise",
     [](Context& c, const Args&, Output&) -> std::string {
       // Brings the selected window in front of the others (for a screenshot).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       // With SWP_NOMOVE and SWP_NOSIZE, only the z order changes.
       SetWindowPos(c.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
       SetForegroundWindow(c.window);
       // The system may refuse SetForegroundWindow, so the result is confirmed by polling for up
       // to 5000 ms.
       return WaitFor(5000, [&] { return GetForegroundWindow() == c.window; }) ? "" : "not in front";
     }},
    {"minimize",
     [](Context& c, const Args&, Output&) -> std::string {
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       // Sent as a system command, the window handles it as it would its own minimise button;
       // nothing waits for the result.
       PostMessageW(c.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
       return {};
     }}
  });
}

}  // namespace rv::driver
