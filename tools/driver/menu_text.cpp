// menu-text, held-handles and line-workers: what only the program itself can read, asked
// through its test requests (ui/win32/test_requests.h).
#include <fstream>
#include <sstream>

#include "platform/win32/wide.h"
#include "tools/driver/driver.h"
#include "ui/win32/test_requests.h"

namespace rv::driver {

namespace {

// The answer of the program that shows `window` to `request`, line by line;
// an error text, or empty. `switchName` is the environment switch that has
// the program take the request.
std::string AskProgram(HWND window, ULONG_PTR request, const char* switchName, std::vector<std::string>& lines) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"rtr", 0, path)) return "no temporary file";
  DeleteFileW(path);
  DWORD pid = 0, helperPid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The program sets its test switches up just after its window appears.
  HWND helper = nullptr;
  for (int tries = 0; tries < 100 && !helper; ++tries) {
    while ((helper = FindWindowExW(HWND_MESSAGE, helper, win32::kTestRequestClass, nullptr)) != nullptr) {
      GetWindowThreadProcessId(helper, &helperPid);
      if (helperPid == pid) break;
    }
    if (!helper) Sleep(50);
  }
  const std::string needs = std::string(" (run it with ") + switchName + "=1)";
  if (!helper) return "the program answers no test requests" + needs;
  COPYDATASTRUCT data{request, static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)), path};
  DWORD_PTR written = 0;
  SendMessageTimeoutW(helper, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data),
                      SMTO_ABORTIFHUNG, 10000, &written);
  std::ifstream in(path, std::ios::binary);
  if (written != 1 || !in) return "the program did not answer" + needs;
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileW(path);
  std::istringstream split(text.str());
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  return {};
}

}  // namespace

std::string MenuText(HWND window, std::vector<std::string>& out) {
  std::vector<std::string> lines;
  std::string error = AskProgram(window, win32::kMenuTextRequest, "ROVANTA_TEST_MENU_TEXT", lines);
  for (const std::string& line : lines) out.push_back("item=" + Escape(line));
  return error;
}

std::string HeldHandles(HWND window, std::vector<std::string>& out) {
  return AskProgram(window, win32::kHeldHandlesRequest, "ROVANTA_TEST_HELD_HANDLES", out);
}

std::string LineWorkers(HWND window, std::vector<std::string>& out) {
  return AskProgram(window, win32::kLineWorkersRequest, "ROVANTA_TEST_HELD_HANDLES", out);
}

}  // namespace rv::driver
