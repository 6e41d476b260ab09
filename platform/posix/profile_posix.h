#pragma once
// The private-profile calls on real host files, with the rules of a Chinese
// Windows system (platform/posix/ini_text.h). A file another writer holds
// locked (flock) is neither read nor written, and a file without write
// permission is not written, as Windows treats a file held open exclusively
// or marked read-only.
#include "platform/profile.h"

namespace rv {

class ProfilePosix final : public ProfileApi {
 public:
  std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                         size_t bufferSize) override;
  bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) override;
};

}  // namespace rv
