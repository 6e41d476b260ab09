// rvdriver's list view commands: select rows, read rows and columns.
#include "tools/driver/commands.h"

#include <algorithm>

namespace rv::driver {

void AddListCommands(CommandTable& table) {
  table.insert({
    {"select-row",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // The && stops before ListSelect when no row is given; a row that is not a number is passed
       // as -1.
       return a.size() > 2 && ListSelect(h, Number(a[2], -1)) ? "" : "cannot select";
     }},
    {"double-click-row",
     [](Context& c, const Args& a, Output&) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       POINT p;
       // A missing or bad row index fails here before any click is posted.
       if (a.size() < 3 || !ListRowCentre(h, Number(a[2], -1), &p)) return "no such row";
       // twice=true posts the down, up, double-click, up sequence at the row's centre.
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
           // Cells are tab-separated and each is escaped, one output line per row.
           if (i) line += '\t';
           line += Escape(row.cells[i]);
         }
         out.push_back(line);
       }
       return {};
     }},
    {"columns",
     [](Context& c, const Args& a, Output& out) -> std::string {
       HWND h;
       if (std::string e = Control(c, a, 1, &h); !e.empty()) return e;
       // One line per column: the escaped caption, a tab, then the width.
       for (auto& [caption, width] : ListColumns(h)) out.push_back(Escape(caption) + "\t" + std::to_string(width));
       return {};
     }}
  });
}

}  // namespace rv::driver
