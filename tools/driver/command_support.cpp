// Helpers shared by the driver's command families.
#include "tools/driver/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace rv::driver {

// The line goes straight to the standard output handle through WriteFile, not through C stdio
// buffering, so it is out at once; whether every byte was written is not checked.
void WriteLine(const std::string& line) {
  std::string bytes = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Words are split on runs of whitespace; quotes are not honoured, and a blank line gives an empty
// Args.
Args Split(const std::string& line) {
  Args out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// The words from `from` on, joined again: texts with spaces.
std::string Rest(const Args& args, size_t from) {
  std::string out;
  // Words are joined with single spaces, so the runs of spaces or tabs that Split dropped come
  // back as one space: {"set","edit","a","b"} from 2 gives "a b". A `from` past the end gives an
  // empty string.
  for (size_t i = from; i < args.size(); ++i) out += (i > from ? " " : "") + args[i];
  return Unescape(out);
}

int Number(const std::string& s, int fallback) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The parse counts only when strtol used every character: "12" gives 12, while "12x" or "x"
  // gives the fallback.
  return end && *end == 0 ? static_cast<int>(v) : fallback;
}

std::string Hex(const void* p) {
  char buffer[32];
  // The pointer's value is printed in lower-case hex with a 0x prefix; 32 bytes hold any 64-bit
  // value.
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buffer;
}

// Microseconds on the performance counter.
double NowUs() {
  // The counter frequency is read once, on the first call, as ticks per microsecond: a 10 MHz
  // counter gives 10, so a reading of 25,000,000 ticks is 2,500,000 us.
  static const double perUs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / perUs;
}

// A negative value, the -1 that PollUs returns on time-out, prints as "-1"; others round to the
// nearest whole number: 12.5 gives "13" and 12.4 gives "12".
std::string Micros(double us) { return us < 0 ? "-1" : std::to_string(static_cast<long long>(us + 0.5)); }

// Polls `done` every `pollMs` until it holds; the microseconds from
// `startUs` then, or -1 on time-out.
double PollUs(double startUs, int timeoutMs, DWORD pollMs, const std::function<bool()>& done) {
  for (;;) {
    // `done` is checked before the deadline, so a condition that already holds returns at once; a
    // timeout of 0 or less means one check and then -1.
    if (done()) return NowUs() - startUs;
    if (NowUs() - startUs >= std::max(timeoutMs, 0) * 1000.0) return -1;
    // The time returned can lag the real moment by up to one poll interval plus Sleep's own
    // lateness.
    Sleep(pollMs);
  }
}

bool WaitFor(int timeoutMs, const std::function<bool()>& done) { return PollUs(NowUs(), timeoutMs, 50, done) >= 0; }

// The window must be selected and still exist; an empty return means go on.
std::string NeedWindow(Context& c) {
  if (!c.window || !IsWindow(c.window)) return "no window selected";
  return {};
}

// Control geometry relative to the top-level window's client area.
RECT ClientRectOf(HWND top, HWND control) {
  RECT rc;
  GetWindowRect(control, &rc);
  // GetWindowRect gives screen coordinates, and mapping both corners (2 points) from the desktop
  // turns them into `top`'s client coordinates: a control at screen (300,200) under a client
  // origin at (250,150) gives left 50, top 50.
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// x goes in the low word and y in the high word, each cut to 16 bits.
LPARAM PointParam(int x, int y) { return MAKELPARAM(x, y); }

void PostClickAt(HWND hwnd, int x, int y, bool twice) {
  // The messages are posted, so this returns without waiting for the target. A double click posts
  // down, up, double-click, up, in `hwnd`'s client coordinates.
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(x, y));
  PostMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(x, y));
  if (twice) {
    PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(x, y));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(x, y));
  }
}

std::string Control(Context& c, const Args& a, size_t index, HWND* out) {
  if (std::string e = NeedWindow(c); !e.empty()) return e;
  // The checks run in order: window, then argument, then lookup. *out is set only once the name
  // exists, and it is null when no control matches.
  if (a.size() <= index) return "missing control name";
  *out = FindControl(c.window, a[index]);
  return *out ? std::string() : "no control " + a[index];
}

namespace {

// Carries the search inputs and its result through EnumWindows' LPARAM.
struct ClassSearch {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND h, LPARAM param) {
  auto* s = reinterpret_cast<ClassSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner == s->pid && IsWindowVisible(h) && _wcsicmp(Wide(ClassOf(h)).c_str(), s->cls) == 0) {
    s->found = h;
    // FALSE stops the enumeration, so the first match in enumeration order wins; class names are
    // compared without regard to case.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// A visible top-level window of class `cls` that the process `pid` shows.
HWND FindProcessWindow(DWORD pid, const wchar_t* cls) {
  // `found` stays null when no window matches.
  ClassSearch s{pid, cls, nullptr};
  EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A message box the process `pid` shows.
HWND FindMessageBox(DWORD pid) { return FindProcessWindow(pid, L"#32770"); }

}  // namespace rv::driver
