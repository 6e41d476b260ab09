#pragma once
// The private-profile (INI file) calls. Paths are program paths (UTF-8, "\\"
// separators, as for FilesApi); sections, keys and values are bytes in the
// ANSI code page of the program's users' systems (GBK), as the "A" calls take them.
#include <cstddef>
#include <string>
#include <string_view>

namespace rv {

class ProfileApi {
 public:
  virtual ~ProfileApi() = default;
  // What GetPrivateProfileStringA leaves in a buffer of `bufferSize` bytes
  // with an empty default: the value, or the empty text when the file, the
  // section or the key is missing or unreadable.
  virtual std::string ReadString(const std::string& path, std::string_view section,
                                 std::string_view key, size_t bufferSize) = 0;
  // WritePrivateProfileStringA; false when the file could not be written.
  virtual bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value) = 0;
};

}  // namespace rv
