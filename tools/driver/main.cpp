// rvdriver.exe: runs commands from its command line (one per argument) or,
// without arguments, one per line of standard input. Every command prints
// its result lines, then "ok" or "error <reason>", as UTF-8.
#include <windows.h>
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <shellapi.h>

#include "tools/driver/commands.h"

namespace rv::driver {
namespace {

const CommandTable& Commands() {
  static const CommandTable commands = [] {
    CommandTable table;
    AddWindowCommands(table);
    AddControlCommands(table);
    AddListCommands(table);
    AddMenuCommands(table);
    AddScreenCommands(table);
    AddTimingCommands(table);
    AddShellCommands(table);
    return table;
  }();
  return commands;
}

void Run(Context& c, const std::string& line) {
  Args args = Split(line);
  if (args.empty()) return;
  Output out;
  std::string error;
  auto it = Commands().find(args[0]);
  if (it == Commands().end()) {
    error = "unknown command " + args[0];
  } else {
    error = it->second(c, args, out);
  }
  for (const std::string& l : out) WriteLine(l);
  WriteLine(error.empty() ? "ok" : "error " + error);
}

}  // namespace
}  // namespace rv::driver

int wmain() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  rv::driver::Context context;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) rv::driver::Run(context, rv::win32::Utf8(argv[i]));
    return 0;
  }
  // Standard input: bytes are UTF-8 lines.
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    pending.append(buffer, got);
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "quit") return 0;
      rv::driver::Run(context, line);
    }
  }
  return 0;
}
