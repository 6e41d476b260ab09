// Path attributes on Windows: the entry's own attributes, where a reparse
// point (junction or symbolic link) carries FILE_ATTRIBUTE_REPARSE_POINT.
#include <windows.h>

#include <string>

#include "platform/path_attributes.h"

namespace rv {

PathAttributes PathAttributesOf(const std::string& path) {
  PathAttributes a;
  // Converted here: this file sits in the bottom library, below the Win32 helpers.
  std::wstring wide(path.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  const DWORD bits = GetFileAttributesW(wide.c_str());
  if (bits == INVALID_FILE_ATTRIBUTES) return a;
  a.exists = true;
  a.folder = (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
  a.link = (bits & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  a.readOnly = (bits & FILE_ATTRIBUTE_READONLY) != 0;
  return a;
}

}  // namespace rv
