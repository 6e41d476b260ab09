#include "platform/win32/files_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

bool WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::string FilesWin32::ProgramDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return Utf8(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
}

bool FilesWin32::WriteWhole(const std::string& path, std::string_view bytes) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, bytes);
  if (!CloseHandle(h)) ok = false;
  return ok;
}

std::string FilesWin32::ReadWhole(const std::string& path, size_t maxBytes) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < maxBytes) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(sizeof buffer, maxBytes - bytes.size()));
    DWORD got = 0;
    if (!ReadFile(h, buffer, want, &got, nullptr)) {
      bytes.clear();
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(h);
  return bytes;
}

bool FilesWin32::Remove(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool FilesWin32::Replace(const std::string& from, const std::string& to) {
  // A read-only target is the user's word that the file stays as it is;
  // not every system refuses to move a file over one.
  const DWORD attributes = GetFileAttributesW(Wide(to).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool FilesWin32::Append(const std::string& path, std::string_view bytes) {
  // FILE_APPEND_DATA alone: every write lands at the end, whatever another
  // reader does with the file meanwhile.
  HANDLE h = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, bytes);
  if (ok) ok = FlushFileBuffers(h) != 0;
  if (!CloseHandle(h)) ok = false;
  return ok;
}

}  // namespace rv::win32
