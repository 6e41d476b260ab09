#include "platform/win32/process_win32.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

// Environment names compare without regard to case, as the system's do.
std::wstring Upper(std::wstring_view text) {
  std::wstring out(text);
  if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

// The name of "NAME=value"; the drive entries ("=C:=C:\dir") keep their
// leading "=" as part of the name.
std::wstring_view NameOf(std::wstring_view entry) {
  const size_t eq = entry.find(L'=', 1);
  return entry.substr(0, eq == std::wstring_view::npos ? entry.size() : eq);
}

// The program's environment with `vars` set, as a Unicode environment block:
// entries sorted by name without regard to case, each ended by a NUL, the
// block by one more.
std::vector<wchar_t> EnvironmentBlock(const EnvironmentVars& vars) {
  std::vector<std::wstring> entries;
  std::vector<std::wstring> replaced;
  for (const auto& [name, value] : vars) replaced.push_back(Upper(Wide(name)));
  if (wchar_t* inherited = GetEnvironmentStringsW()) {
    for (const wchar_t* p = inherited; *p; p += wcslen(p) + 1) {
      const std::wstring_view entry(p);
      if (std::find(replaced.begin(), replaced.end(), Upper(NameOf(entry))) == replaced.end())
        entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(inherited);
  }
  for (const auto& [name, value] : vars) entries.push_back(Wide(name) + L"=" + Wide(value));
  std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return Upper(NameOf(a)) < Upper(NameOf(b));
  });
  std::vector<wchar_t> block;
  for (const std::wstring& entry : entries) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

bool Start(const std::string& commandLine, wchar_t* environment) {
  // CreateProcessW may write into the command line: give it a buffer of its own.
  const std::wstring wide = Wide(commandLine);
  std::vector<wchar_t> line(wide.begin(), wide.end());
  line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  const DWORD flags = CREATE_NO_WINDOW | (environment ? CREATE_UNICODE_ENVIRONMENT : 0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, environment, nullptr, &startup, &info))
    return false;
  // Not waited for: the handles are only closed.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace

bool ProcessWin32::StartHidden(const std::string& commandLine) { return Start(commandLine, nullptr); }

bool ProcessWin32::StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) {
  std::vector<wchar_t> block = EnvironmentBlock(vars);
  return Start(commandLine, block.data());
}

}  // namespace rv::win32
