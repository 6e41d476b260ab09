#pragma once
// What a path is, read from its own directory entry: a link is reported as a
// link and never followed. On Windows every reparse point (a junction, a
// symbolic link) is a link; the standard library cannot be asked there, as
// mingw's symlink_status follows a junction to its target.
#include <string>

namespace rv {

struct PathAttributes {
  bool exists = false;  // a dangling link exists too
  bool folder = false;  // on Windows a junction is a folder and a link
  bool link = false;
  bool readOnly = false;
};

// `path` is UTF-8.
PathAttributes PathAttributesOf(const std::string& path);

}  // namespace rv
