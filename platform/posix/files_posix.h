#pragma once
// Real files on the host. The program directory is a folder chosen at
// construction; the program's "\\" separators become "/".
#include <string>

#include "platform/files.h"

namespace rv {

class FilesPosix final : public FilesApi {
 public:
  explicit FilesPosix(std::string programDir) : programDir_(std::move(programDir)) {}
  std::string ProgramDir() override { return programDir_; }
  bool WriteWhole(const std::string& path, std::string_view bytes) override;
  std::string ReadWhole(const std::string& path, size_t maxBytes) override;
  bool Remove(const std::string& path) override;
  // A target without write permission counts as read-only, one another
  // writer holds locked (flock) as held open.
  bool Replace(const std::string& from, const std::string& to) override;
  bool Append(const std::string& path, std::string_view bytes) override;

  // The host path of a program path: every "\\" becomes "/".
  static std::string HostPath(const std::string& path);

 private:
  std::string programDir_;
};

}  // namespace rv
