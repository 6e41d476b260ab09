// rvdriver's list view commands: select rows, read rows and columns, time a fill.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

void AddListCommands(CommandTable& table) {
  table.insert({
    {"select-row",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       return a.size() > 2 && ListSelect(h, Number(a[2], -1)) ? "" : "cannot select";
     }},
    {"double-click-row",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       POINT p;
       if (a.size() < 3 || !ListRowCentre(h, Number(a[2], -1), &p)) return "no such row";
       PostClickAt(h, p.x, p.y, true);
       return {};
     }},
    {"rows",
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       for (const ListRow& row : ListRows(h)) {
         std::string line;
         for (size_t i = 0; i < row.cells.size(); ++i) {
           if (i) line += '\t';
           line += Escape(row.cells[i]);
         }
         out.push_back(line);
       }
       return {};
     }},
    {"timed-rows",
     // timed-rows BUTTON LIST COUNT TIMEOUT: clicks BUTTON and times until
     // LIST holds COUNT rows ("rows_us") and has drawn them ("painted_us").
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND button, list;
       if (std::string e = Control(c, a, 1, &button); !e.empty()) return e;
       if (std::string e = Control(c, a, 2, &list); !e.empty()) return e;
       if (a.size() < 5) return "usage: timed-rows BUTTON LIST COUNT TIMEOUT";
       return TimedRows(button, list, Number(a[3], -1), Number(a[4]), out);
     }},
    {"columns",
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       for (auto& [caption, width] : ListColumns(h)) out.push_back(Escape(caption) + "\t" + std::to_string(width));
       return {};
     }}
  });
}

}  // namespace rv::driver
