// rvdriver's screenshot and colour commands.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

void AddScreenCommands(CommandTable& table) {
  table.insert({
    {"screenshot",
     [](Context& c, const Args& a, Output&) -> std::string {
       if (std::string e = NeedWindow(c); !e.empty()) return e;
       // The pointer goes to a corner first, so that no tooltip covers the window.
       SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
       Sleep(300);
       // What the window has yet to paint (a scrolled picture, say) is painted
       // before the screen is read.
       RedrawWindow(c.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
       std::string error;
       return SaveScreenshot(c.window, Wide(Rest(a, 1)), &error) ? "" : error;
     }},
    {"pixels",
     [](Context& c, const Args& a, Output& out) -> std::string {
       // pixels NAME: the colours on screen inside the control, most
       // frequent first, as "RRGGBB count" (at most 8).
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       std::vector<std::pair<uint32_t, int>> counts;
       if (!CountColours(h, &counts)) return "cannot read the screen";
       for (size_t i = 0; i < counts.size() && i < 8; ++i) {
         char line[32];
         std::snprintf(line, sizeof line, "%06X %d", counts[i].first, counts[i].second);
         out.push_back(line);
       }
       return {};
     }}
  });
}

}  // namespace rv::driver
