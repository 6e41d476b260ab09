// rvdriver's timing commands: round trips, timed clicks, pauses.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

void AddTimingCommands(CommandTable& table) {
  table.insert({
    {"ping",
     // Round trips of WM_NULL through the selected window's thread: how soon
     // its message loop gets to a message. One "us=N" line a round trip.
     [](Context& c, const Args& a, Output& out) -> std::string {
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       const int count = std::clamp(a.size() > 1 ? Number(a[1], 1) : 1, 1, 100000);
       const int gapMs = std::clamp(a.size() > 2 ? Number(a[2], 10) : 10, 0, 60000);
       for (int i = 0; i < count; ++i) {
         const double start = NowUs();
         DWORD_PTR r = 0;
         if (!SendMessageTimeoutW(c.window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r)) return "timeout";
         out.push_back("us=" + Micros(NowUs() - start));
         if (gapMs) Sleep(static_cast<DWORD>(gapMs));
       }
       return {};
     }},
    {"timed-click",
     // timed-click BUTTON TIMEOUT [CONTROL TEXT]: clicks as "click" does and
     // times the program's answer: "disabled_us" when the button greys out
     // (the handler has started and the window shows it), "text_us" when
     // CONTROL reads TEXT. -1 for what did not happen in time.
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND button, watched = nullptr;
       if (std::string e = Control(c, a, 1, &button); !e.empty()) return e;
       if (a.size() < 3) return "usage: timed-click BUTTON TIMEOUT [CONTROL TEXT]";
       if (a.size() > 3)
         if (std::string e = Control(c, a, 3, &watched); !e.empty()) return e;
       const int timeoutMs = std::max(0, Number(a[2]));
       const std::string want = a.size() > 4 ? Rest(a, 4) : std::string();
       const double start = NowUs();
       PostMessageW(button, BM_CLICK, 0, 0);
       const double disabled = PollUs(start, timeoutMs, 1, [&] { return !IsWindowEnabled(button); });
       out.push_back("disabled_us=" + Micros(disabled));
       if (watched) {
         const double shown = PollUs(start, timeoutMs, 1, [&] { return TextOf(watched) == want; });
         out.push_back("text_us=" + Micros(shown));
       }
       return {};
     }},
    {"timed-text",
     // timed-text CONTROL TIMEOUT TEXT: waits as wait-text does, looking
     // every millisecond, for a text that something outside the program
     // brings on; "us=N" from the command's arrival.
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       if (a.size() < 4) return "usage: timed-text CONTROL TIMEOUT TEXT";
       const std::string want = Rest(a, 3);
       const double shown = PollUs(NowUs(), std::max(0, Number(a[2])), 1, [&] { return TextOf(h) == want; });
       if (shown < 0) return "timeout, text is " + Escape(TextOf(h));
       out.push_back("us=" + Micros(shown));
       return {};
     }},
    {"sleep",
     [](Context&, const Args& a, Output&) -> std::string {
       Sleep(static_cast<DWORD>(std::max(0, a.size() > 1 ? Number(a[1]) : 0)));
       return {};
     }}
  });
}

}  // namespace rv::driver
