#include "ui/win32/menu_text.h"

#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

void Collect(HMENU menu, const std::wstring& path, std::vector<std::wstring>& lines) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii)) continue;
    if (mii.fType & MFT_SEPARATOR) {
      lines.push_back(path + L"-");
      continue;
    }
    std::wstring caption(static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION)), L'\0');
    if (!caption.empty())
      caption.resize(static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), caption.data(),
                                                        static_cast<int>(caption.size()) + 1, MF_BYPOSITION)));
    lines.push_back(path + caption);
    if (mii.hSubMenu) Collect(mii.hSubMenu, path + caption + L"/", lines);
  }
}

// Writes the menu text of the window a request names into the file it names.
LRESULT CALLBACK AnswerRequest(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COPYDATA) return DefWindowProcW(hwnd, msg, wp, lp);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  const HWND target = reinterpret_cast<HWND>(wp);
  if (!data || data->dwData != kMenuTextRequest || data->cbData < sizeof(wchar_t) || !data->lpData ||
      GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId())
    return 0;
  const std::wstring path(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t) - 1);
  std::string text;
  for (const std::wstring& line : MenuTextLines(GetMenu(target))) text += Utf8(line) + "\n";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok ? 1 : 0;
}

}  // namespace

void AnswerMenuTextRequests() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = AnswerRequest;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMenuTextClass;
  RegisterClassW(&wc);
  CreateWindowW(kMenuTextClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

std::vector<std::wstring> MenuTextLines(HMENU menu) {
  std::vector<std::wstring> lines;
  if (menu) Collect(menu, L"", lines);
  return lines;
}

}  // namespace rv::win32
