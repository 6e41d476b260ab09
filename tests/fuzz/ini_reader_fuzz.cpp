// Fuzz target of the host's private-profile reader: any bytes as a settings
// file, any section and key, any buffer size. Input: one byte of buffer size,
// one byte each of section and key length, the section, the key, the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t buffer = static_cast<unsigned char>(in[0]) * 4;
  const size_t sectionLength = static_cast<unsigned char>(in[1]) % 16;
  const size_t keyLength = static_cast<unsigned char>(in[2]) % 16;
  in.remove_prefix(3);
  const std::string_view section = in.substr(0, sectionLength);
  in.remove_prefix(section.size());
  const std::string_view key = in.substr(0, keyLength);
  in.remove_prefix(key.size());

  rv::ini::Document doc = rv::ini::Document::Parse(in);
  const std::string value = doc.Get(section, key, buffer);
  // The value fits the buffer with its terminating zero and holds no zero.
  if ((buffer == 0 && !value.empty()) || (buffer > 0 && value.size() > buffer - 1)) std::abort();
  if (value.find('\0') != std::string::npos) std::abort();

  // A file as the write call leaves it reads back the same way and is left
  // as it is by a second pass; unless a byte order mark is involved (the
  // rewrite can also drop the blank lines in front of bytes that then read
  // as one, as the system's own rewrite would).
  const std::string once = doc.Serialize();
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (in.substr(0, 3) == kBom || std::string_view(once).substr(0, 3) == kBom) return 0;
  rv::ini::Document again = rv::ini::Document::Parse(once);
  if (again.Get(section, key, buffer) != value) std::abort();
  if (again.Serialize() != once) std::abort();

  return 0;
}
