// menu-text: the menu bar of the selected window, read by the program itself
// through the ordinary menu calls (ui/win32/menu_text.h).
#include <fstream>
#include <sstream>

#include "platform/win32/wide.h"
#include "tools/driver/driver.h"
#include "ui/win32/menu_text.h"

namespace rv::driver {

std::string MenuText(HWND window, std::vector<std::string>& out) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"rmt", 0, path)) return "no temporary file";
  DeleteFileW(path);
  DWORD pid = 0, helperPid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The program sets its test switches up just after its window appears.
  HWND helper = nullptr;
  for (int tries = 0; tries < 100 && !helper; ++tries) {
    while ((helper = FindWindowExW(HWND_MESSAGE, helper, win32::kMenuTextClass, nullptr)) != nullptr) {
      GetWindowThreadProcessId(helper, &helperPid);
      if (helperPid == pid) break;
    }
    if (!helper) Sleep(50);
  }
  if (!helper) return "the program answers no menu-text requests (run it with ROVANTA_TEST_MENU_TEXT=1)";
  COPYDATASTRUCT request{win32::kMenuTextRequest, static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)), path};
  DWORD_PTR written = 0;
  SendMessageTimeoutW(helper, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&request),
                      SMTO_ABORTIFHUNG, 10000, &written);
  std::ifstream in(path, std::ios::binary);
  if (written != 1 || !in) return "the program wrote no menu text";
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileW(path);
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) out.push_back("item=" + Escape(line));
  return {};
}

}  // namespace rv::driver
