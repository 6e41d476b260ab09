#pragma once
// The driver's commands: each family of commands lives in its own file and
// adds its entries to the one table that main.cpp runs lines against.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/wide.h"
#include "tools/driver/driver.h"

namespace rv::driver {

using win32::Utf8;
using win32::Wide;

struct Context {
  HWND window = nullptr;  // the window the commands act on
};

using Args = std::vector<std::string>;
using Output = std::vector<std::string>;
// Returns an error text, empty on success.
using Command = std::function<std::string(Context&, const Args&, Output&)>;
using CommandTable = std::map<std::string, Command>;

void AddWindowCommands(CommandTable& table);    // find, wait for, close, raise windows
void AddControlCommands(CommandTable& table);   // read, type into, click controls
void AddListCommands(CommandTable& table);      // list view rows and columns
void AddMenuCommands(CommandTable& table);      // menus, popup menus, message boxes
void AddScreenCommands(CommandTable& table);    // screenshots and colours
void AddTimingCommands(CommandTable& table);    // round trips, timed clicks, pauses
void AddShellCommands(CommandTable& table);     // tray messages, key presses

void WriteLine(const std::string& line);
Args Split(const std::string& line);
// The words from `from` on, joined again and unescaped: texts with spaces.
std::string Rest(const Args& args, size_t from);
int Number(const std::string& s, int fallback = 0);
std::string Hex(const void* p);
double NowUs();  // microseconds on the performance counter
std::string Micros(double us);
// Polls `done` every `pollMs` until it holds; the microseconds from
// `startUs` then, or -1 on time-out.
double PollUs(double startUs, int timeoutMs, DWORD pollMs, const std::function<bool()>& done);
bool WaitFor(int timeoutMs, const std::function<bool()>& done);
std::string NeedWindow(Context& c);
// Control geometry relative to the top-level window's client area.
RECT ClientRectOf(HWND top, HWND control);
LPARAM PointParam(int x, int y);
void PostClickAt(HWND hwnd, int x, int y, bool twice);
// The control named by a[index] in the selected window, or an error text.
std::string Control(Context& c, const Args& a, size_t index, HWND* out);
// A visible top-level window of class `cls` that the process `pid` shows.
HWND FindProcessWindow(DWORD pid, const wchar_t* cls);
// A message box the process `pid` shows.
HWND FindMessageBox(DWORD pid);

}  // namespace rv::driver
