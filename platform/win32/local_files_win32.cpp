// Real files on Windows: the C library's wide-character calls on the UTF-16
// form of each path (the narrow ones would read it in the ANSI code page),
// and MoveFileExW for a rename that replaces its target.
#include <windows.h>
#include <dirent.h>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/local_files.h"
#include "platform/win32/wide.h"

namespace rv {

using win32::Wide;

LocalFile OpenLocalFile(const std::string& path, const char* mode) {
  return LocalFile(_wfopen(Wide(path).c_str(), Wide(mode).c_str()));
}

int64_t LocalFileSize(std::FILE* file) { return _filelengthi64(_fileno(file)); }

bool SeekLocalFile(std::FILE* file, uint64_t offset) {
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool MakeLocalFolder(const std::string& path) { return _wmkdir(Wide(path).c_str()) == 0; }

bool RemoveLocalFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }

// A junction or a folder's symbolic link goes as the folder entry it is.
bool RemoveLocalFolder(const std::string& path) { return RemoveDirectoryW(Wide(path).c_str()) != FALSE; }

bool RenameLocalFile(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool AllowLocalWrite(const std::string& path) { return _wchmod(Wide(path).c_str(), _S_IREAD | _S_IWRITE) == 0; }

std::optional<std::vector<std::string>> LocalFolderNames(const std::string& folder) {
  _WDIR* dir = _wopendir(Wide(folder).c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (const _wdirent* entry = _wreaddir(dir)) {
    const std::wstring_view name = entry->d_name;
    if (name != L"." && name != L"..") names.push_back(win32::Utf8(name));
  }
  _wclosedir(dir);
  return names;
}

}  // namespace rv
