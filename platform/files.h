#pragma once
// Files the program writes beside itself. Paths are UTF-8 and composed with
// "\\" as on Windows; a backend maps them to its own file system.
#include <cstddef>
#include <string>
#include <string_view>

namespace rv {

class FilesApi {
 public:
  virtual ~FilesApi() = default;
  // Directory of the running program, without a trailing separator.
  virtual std::string ProgramDir() = 0;
  // Creates the file or truncates it, opened for exclusive writing, writes
  // `bytes` in one piece and closes it. False when any step fails.
  virtual bool WriteWhole(const std::string& path, std::string_view bytes) = 0;
  // The file's bytes, at most `maxBytes` of them; empty when it is missing
  // or cannot be read.
  virtual std::string ReadWhole(const std::string& path, size_t maxBytes) = 0;
  // Deletes the file; true when it is gone (or was never there).
  virtual bool Remove(const std::string& path) = 0;
  // Moves `from` over `to` in one step. False, leaving both as they were,
  // when `to` is read-only or held open by another writer.
  virtual bool Replace(const std::string& from, const std::string& to) = 0;
  // Adds `bytes` at the end of the file (made when missing) and has them on
  // the disk before it returns, so a crash later loses none of them. False
  // when any step fails; a failed append may leave part of `bytes` written.
  virtual bool Append(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace rv
