// Real files on the host: the POSIX calls, which take UTF-8 paths as they are.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/local_files.h"

namespace rv {

// fopen's result goes straight into LocalFile, so a failed open passes null.
LocalFile OpenLocalFile(const std::string& path, const char* mode) { return LocalFile(std::fopen(path.c_str(), mode)); }

int64_t LocalFileSize(std::FILE* file) {
  struct stat st;
  // Returns -1 when fstat fails. The size comes from the descriptor, so bytes still buffered in
  // the FILE are not counted.
  return fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool SeekLocalFile(std::FILE* file, uint64_t offset) {
  // fseeko with off_t reaches offsets beyond the range of a long.
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// The process umask narrows mode 0777.
bool MakeLocalFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveLocalFile(const std::string& path) { return unlink(path.c_str()) == 0; }

// rmdir would follow a link: a link to a folder is unlinked instead.
bool RemoveLocalFolder(const std::string& path) {
  struct stat st;
  // If lstat fails, as it does for a missing path, the result is false.
  if (lstat(path.c_str(), &st) != 0) return false;
  return (S_ISLNK(st.st_mode) ? unlink(path.c_str()) : rmdir(path.c_str())) == 0;
}

bool RenameLocalFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool AllowLocalWrite(const std::string& path) {
  struct stat st;
  // Adds only the owner's write bit and keeps the other mode bits (07777). stat and chmod follow a
  // link, so a link's target is changed.
  return stat(path.c_str(), &st) == 0 && chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::optional<std::vector<std::string>> LocalFolderNames(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Names come back in readdir's order, unsorted.
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // An empty folder gives an empty list, which can be told apart from an unreadable folder
  // (nullopt).
  return names;
}

}  // namespace rv
