// rvdriver's menu and message box commands.
#include "tools/driver/commands.h"

#include <algorithm>

#include "core/form_defs.h"
#include "ui/win32/menu_ids.h"

namespace rv::driver {

void AddMenuCommands(CommandTable& table) {
  table.insert({
    {"menu",
     [](Context& c, const Args& a, Output&) -> std::string {
       // menu TOP/ITEM/...: chooses the item of that caption path. The
       // items are found in the window's table (another process cannot
       // read a menu under Wine), numbered as the program numbers them.
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       const WindowDef* def = FindWindowDef(RvName(c.window).c_str());
       if (!def) return "window has no table";
       const int id = win32::MenuIdOfPath(*def, Rest(a, 1));
       if (!id) return "no menu item " + Rest(a, 1);
       PostMessageW(c.window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
       return {};
     }},
    {"menu-text",
     [](Context& c, const Args&, Output& out) -> std::string {
       // menu-text: every item of the menu bar, "item=TOP/ITEM/...", as the
       // program reads them (it must run with ROVANTA_TEST_MENU_TEXT=1).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       return MenuText(c.window, out);
     }},
    {"held-handles",
     [](Context& c, const Args&, Output& out) -> std::string {
       // held-handles: "KIND=N" for each kind of handle the program of the
       // selected window holds through its owners, "gdi=N" and "user=N" in
       // all (it must run with ROVANTA_TEST_HELD_HANDLES=1).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       return HeldHandles(c.window, out);
     }},
    {"line-workers",
     [](Context& c, const Args&, Output& out) -> std::string {
       // line-workers: "static=N" and "dynamic=N", the workers the program
       // of the selected window has alive on each line (it must run with
       // ROVANTA_TEST_HELD_HANDLES=1).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       return LineWorkers(c.window, out);
     }},
    {"menu-open",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // menu-open INDEX: drops down the INDEX-th menu of the menu bar as
       // the keyboard does (F10, right arrows, down arrow) and waits for it.
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       const int index = a.size() > 1 ? Number(a[1]) : 0;
       PostMessageW(c.window, WM_SYSCOMMAND, SC_KEYMENU, 0);
       for (int i = 0; i < index; ++i) PostMessageW(c.window, WM_KEYDOWN, VK_RIGHT, 0);
       PostMessageW(c.window, WM_KEYDOWN, VK_DOWN, 0);
       DWORD pid = 0;
       GetWindowThreadProcessId(c.window, &pid);
       HWND popup = nullptr;
       if (!WaitFor(10000, [&] { return (popup = FindProcessWindow(pid, L"#32768")) != nullptr; }))
         return "no menu dropped down";
       RECT rc;
       GetWindowRect(popup, &rc);
       RECT top;
       GetWindowRect(c.window, &top);
       out.push_back("x=" + std::to_string(rc.left - top.left));
       out.push_back("y=" + std::to_string(rc.top - top.top));
       out.push_back("w=" + std::to_string(rc.right - rc.left));
       out.push_back("h=" + std::to_string(rc.bottom - rc.top));
       return {};
     }},
    {"menu-close",
     [](Context& c, const Args&, Output&) -> std::string {
       // Leaves menu mode: one escape closes the drop-down, the next the bar.
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       PostMessageW(c.window, WM_KEYDOWN, VK_ESCAPE, 0);
       PostMessageW(c.window, WM_KEYDOWN, VK_ESCAPE, 0);
       DWORD pid = 0;
       GetWindowThreadProcessId(c.window, &pid);
       return WaitFor(10000, [&] { return FindProcessWindow(pid, L"#32768") == nullptr; }) ? "" : "menu still open";
     }},
    {"select-notice",
     [](Context& c, const Args& a, Output&) -> std::string {
       // select-notice TIMEOUT: the program's message box becomes the
       // selected window (to screenshot it).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       DWORD pid = 0;
       GetWindowThreadProcessId(c.window, &pid);
       HWND box = nullptr;
       if (!WaitFor(a.size() > 1 ? Number(a[1]) : 0, [&] { return (box = FindMessageBox(pid)) != nullptr; }))
         return "no message box";
       c.window = box;
       return {};
     }},
    {"notice",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // notice TIMEOUT [BUTTON-ID|none]: reads the program's message box
       // and presses its button (the default one unless told).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       DWORD pid = 0;
       GetWindowThreadProcessId(c.window, &pid);
       HWND box = nullptr;
       auto findBox = [&] { return (box = FindMessageBox(pid)) != nullptr; };
       if (!WaitFor(a.size() > 1 ? Number(a[1]) : 0, findBox)) return "no message box";
       out.push_back("title=" + Escape(TextOf(box)));
       std::string text, buttons;
       for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
         std::string cls = ClassOf(child);
         if (_wcsicmp(Wide(cls).c_str(), L"Static") == 0 && !(GetWindowLongW(child, GWL_STYLE) & SS_ICON)) {
           std::string t = TextOf(child);
           if (t.empty()) continue;
           if (!text.empty()) text += '\n';
           text += t;
         } else if (_wcsicmp(Wide(cls).c_str(), L"Button") == 0) {
           if (!buttons.empty()) buttons += ',';
           buttons += std::to_string(GetDlgCtrlID(child));
         }
       }
       out.push_back("text=" + Escape(text));
       out.push_back("buttons=" + buttons);
       out.push_back(std::string("icon=") + (FindWindowExW(box, nullptr, L"Static", nullptr) && [&] {
         for (HWND ch = GetWindow(box, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT))
           if (GetWindowLongW(ch, GWL_STYLE) & SS_ICON)  // a box without an icon may keep an empty one
             return IsWindowVisible(ch) && SendMessageW(ch, STM_GETICON, 0, 0) != 0;
         return false; }() ? "1" : "0"));
       std::string press = a.size() > 2 ? a[2] : "";
       if (press == "none") return {};
       DWORD_PTR def = 0;
       SendMessageTimeoutW(box, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 5000, &def);
       int id = press.empty() ? (HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK) : Number(press, IDOK);
       HWND button = GetDlgItem(box, id);
       PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
       return {};
     }}
  });
}

}  // namespace rv::driver
