// rvdriver's tray and keyboard commands: the shell's tray messages sent to
// the selected window, and real key presses into the desktop's input.
#include "tools/driver/commands.h"

#include "ui/win32/tray_message.h"

namespace rv::driver {

namespace {

// The mouse or key message the shell reports for an event over the icon.
UINT TrayMouseMessage(const std::string& event) {
  if (event == "left-up") return WM_LBUTTONUP;
  if (event == "double-click") return WM_LBUTTONDBLCLK;
  if (event == "right-up") return WM_RBUTTONUP;
  if (event == "context-menu") return WM_CONTEXTMENU;
  return 0;
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// The windows that hold tray icons: the shell's tray, and the standalone
// tray window that Wine's X11 driver shows where the desktop has no tray.
constexpr const wchar_t* kTrayClasses[] = {L"Shell_TrayWnd", L"__winex11_standalone_tray"};

// Icons shown in the trays: their visible child windows.
int ShellTrayIcons(HWND* shown) {
  int count = 0;
  for (const wchar_t* cls : kTrayClasses)
    for (HWND tray = FindWindowW(cls, nullptr); tray; tray = FindWindowExW(nullptr, tray, cls, nullptr))
      for (HWND icon = FindWindowExW(tray, nullptr, nullptr, nullptr); icon; icon = FindWindowExW(tray, icon, nullptr, nullptr))
        if (IsWindowVisible(icon)) {
          ++count;
          if (IsWindowVisible(tray)) *shown = tray;
        }
  return count;
}

}  // namespace

void AddShellCommands(CommandTable& table) {
  table.insert({
    {"tray",
     [](Context& c, const Args& a, Output&) -> std::string {
       // tray left-up|double-click|right-up|context-menu: the message the
       // shell sends the selected window about its tray icon (the window may
       // be hidden: select it with find-window).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       const UINT mouse = a.size() > 1 ? TrayMouseMessage(a[1]) : 0;
       if (!mouse) return "usage: tray left-up|double-click|right-up|context-menu";
       PostMessageW(c.window, win32::kTrayMessage, win32::kTrayIconId, mouse);
       return {};
     }},
    {"key",
     [](Context&, const Args& a, Output& out) -> std::string {
       // key VK: a real press and release of the virtual key through the
       // desktop's input, as the keyboard gives it.
       if (a.size() < 2) return "usage: key VIRTUAL-KEY";
       const WORD vk = static_cast<WORD>(Number(a[1]));
       INPUT keys[2] = {Key(vk, false), Key(vk, true)};
       const UINT sent = SendInput(2, keys, sizeof(INPUT));
       out.push_back("sent=" + std::to_string(sent));
       return sent == 2 ? "" : "input refused";
     }},
    {"wait-popup",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // wait-popup TIMEOUT: a popup menu of the selected window's program
       // becomes the selected window (for a screenshot and popup-keys).
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       DWORD pid = 0;
       GetWindowThreadProcessId(c.window, &pid);
       HWND popup = nullptr;
       auto shown = [&] { return (popup = FindProcessWindow(pid, L"#32768")) != nullptr && IsWindowVisible(popup); };
       if (!WaitFor(a.size() > 1 ? Number(a[1]) : 0, shown)) return "no popup menu";
       c.window = popup;
       out.push_back("hwnd=" + Hex(popup));
       return {};
     }},
    {"popup-keys",
     [](Context& c, const Args& a, Output&) -> std::string {
       // popup-keys down|up|return|escape...: keys to the open popup menu,
       // which takes every key message of its program's thread.
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       for (size_t i = 1; i < a.size(); ++i) {
         const WPARAM vk = a[i] == "down" ? VK_DOWN : a[i] == "up" ? VK_UP : a[i] == "return" ? VK_RETURN
                         : a[i] == "escape" ? VK_ESCAPE : 0;
         if (!vk) return "unknown key " + a[i];
         PostMessageW(c.window, WM_KEYDOWN, vk, 1);
         PostMessageW(c.window, WM_KEYUP, vk, 0xC0000001);
       }
       return {};
     }},
    {"tray-icons",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // tray-icons [select]: how many icons the trays show; "select" makes
       // a visible tray holding icons the selected window (for a screenshot).
       HWND shown = nullptr;
       out.push_back("count=" + std::to_string(ShellTrayIcons(&shown)));
       if (a.size() > 1 && a[1] == "select") {
         if (!shown) return "no tray shows an icon";
         c.window = shown;
       }
       return {};
     }}
  });
}

}  // namespace rv::driver
