#pragma once
// Real files and folders by UTF-8 path, through the C library, for the
// pieces that keep files of their own on every system (the sandbox's folder
// and its browser stores). No C++ streams and no std::filesystem here: on
// Windows either one brings the C++ library's locale machinery, some 800 KB,
// into the program. The calls of each system are in its backend
// (posix/local_files_posix.cpp, win32/local_files_win32.cpp).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

struct LocalFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using LocalFile = std::unique_ptr<std::FILE, LocalFileCloser>;

// The file opened with fopen's `mode` ("rb", "wb", "ab", "r+b"); null when it cannot be.
LocalFile OpenLocalFile(const std::string& path, const char* mode);
// The open file's length in bytes; -1 when it cannot be told.
int64_t LocalFileSize(std::FILE* file);
// Moves to `offset` bytes from the start.
bool SeekLocalFile(std::FILE* file, uint64_t offset);

// Makes one folder; false when it cannot (it is there already, or its parent is missing).
bool MakeLocalFolder(const std::string& path);
// Makes the folder and every missing one above it ("\\" or "/" between
// names); true when it is a folder afterwards.
bool MakeLocalFolders(const std::string& path);
// Removes a file, or a link itself (never what it leads to).
bool RemoveLocalFile(const std::string& path);
// Removes an empty folder, or a folder link (a junction) itself.
bool RemoveLocalFolder(const std::string& path);
// Moves `from` to `to`, replacing the file there.
bool RenameLocalFile(const std::string& from, const std::string& to);
// Lets the owner write the file (on Windows: clears its read-only attribute).
bool AllowLocalWrite(const std::string& path);
// The names in the folder, without "." and ".."; nothing when it cannot be listed.
std::optional<std::vector<std::string>> LocalFolderNames(const std::string& folder);

// At most `limit` bytes of the file; nothing when it cannot be opened.
std::optional<std::string> ReadLocalFile(const std::string& path, size_t limit);
// Creates the file or empties it, and writes `bytes`; false when any step fails.
bool WriteLocalFile(const std::string& path, std::string_view bytes);

// The lines of a text, split at LF, each without its LF and a CR before it;
// a last line without LF counts, an empty text has none.
std::vector<std::string> TextLines(std::string_view text);

}  // namespace rv
