// Path attributes on Windows: the entry's own attributes, where a reparse
// point (junction or symbolic link) carries FILE_ATTRIBUTE_REPARSE_POINT.
#include <windows.h>

#include <string>

#include "platform/path_attributes.h"
#include "platform/win32/wide.h"

namespace rv {

PathAttributes PathAttributesOf(const std::string& path) {
  PathAttributes a;
  const DWORD bits = GetFileAttributesW(win32::Wide(path).c_str());
  if (bits == INVALID_FILE_ATTRIBUTES) return a;
  a.exists = true;
  a.folder = (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
  a.link = (bits & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  a.readOnly = (bits & FILE_ATTRIBUTE_READONLY) != 0;
  return a;
}

}  // namespace rv
