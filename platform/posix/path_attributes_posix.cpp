// Path attributes on the host: lstat, which never follows a symbolic link.
#include <sys/stat.h>

#include "platform/path_attributes.h"

namespace rv {

PathAttributes PathAttributesOf(const std::string& path) {
  struct stat st;
  PathAttributes a;
  if (lstat(path.c_str(), &st) != 0) return a;
  a.exists = true;
  a.folder = S_ISDIR(st.st_mode);
  a.link = S_ISLNK(st.st_mode);
  a.readOnly = (st.st_mode & S_IWUSR) == 0;
  return a;
}

}  // namespace rv
