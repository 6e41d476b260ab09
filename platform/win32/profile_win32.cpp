#include "platform/win32/profile_win32.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

// `wide` in the ANSI code page; empty when a character has no place in it.
std::string ToAnsi(const std::wstring& wide) {
  BOOL lossy = FALSE;
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), n, nullptr, &lossy);
  out.resize(static_cast<size_t>(n - 1));
  return lossy ? std::string() : out;
}

// The path as the "A" calls can take it. On a system whose ANSI code page
// cannot spell the name (the settings file's Chinese name on a Western
// system) the file is reached by its short name, which is plain ASCII; a
// file to be written is created first so that it has one. Empty when the
// file cannot be named.
std::string AnsiPath(const std::string& path, bool create) {
  const std::wstring wide = Wide(path);
  std::string ansi = ToAnsi(wide);
  if (!ansi.empty()) return ansi;
  if (create) {
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    CloseHandle(h);
  }
  DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring shortName(n, L'\0');
  n = GetShortPathNameW(wide.c_str(), shortName.data(), n);
  if (n == 0 || n >= shortName.size()) return {};
  shortName.resize(n);
  return ToAnsi(shortName);
}

}  // namespace

std::string ProfileWin32::ReadString(const std::string& path, std::string_view section,
                                     std::string_view key, size_t bufferSize) {
  if (bufferSize == 0 || section.empty() || key.empty()) return {};
  const std::string file = AnsiPath(path, false);
  if (file.empty()) return {};
  // Zero-filled: a value cut inside a double-byte character leaves the byte
  // after the last whole character unwritten, so the text ends there.
  std::string buffer(bufferSize, '\0');
  const DWORD n = GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(), "",
                                           buffer.data(), static_cast<DWORD>(bufferSize), file.c_str());
  return std::string(buffer.data(), strnlen(buffer.data(), n));
}

bool ProfileWin32::WriteString(const std::string& path, std::string_view section, std::string_view key,
                               std::string_view value) {
  const std::string file = AnsiPath(path, true);
  if (file.empty()) return false;
  return WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                    std::string(value).c_str(), file.c_str()) != FALSE;
}

}  // namespace rv::win32
