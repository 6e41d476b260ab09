#pragma once
// The private-profile calls: GetPrivateProfileStringA and
// WritePrivateProfileStringA, texts in the system's ANSI code page.
#include "platform/profile.h"

namespace rv::win32 {

class ProfileWin32 final : public ProfileApi {
 public:
  std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                         size_t bufferSize) override;
  bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) override;
};

}  // namespace rv::win32
