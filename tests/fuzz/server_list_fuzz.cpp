// The server list's texts and the protected-string decoder against any
// bytes: the list parser, the speed index and its look-ups, and the decoder
// with a key taken from the input. Nothing may crash, and what they give back
// must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dynamic/protected_text.h"
#include "dynamic/server_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  for (const rv::ServerEntry& e : rv::ParseServerList(input)) {
    if (e.name.empty() || e.name.find('"') != std::string::npos) std::abort();
    if (rv::ServerRow(e).size() != 5) std::abort();
  }

  const rv::SpeedIndex speeds(input);
  if (speeds.size() > size) std::abort();
  speeds.Find(std::string(input.substr(0, 16)));

  // First byte: key length (0..8), then the key, then the hex text.
  const size_t keyLength = size ? data[0] % 9 : 0;
  const std::string_view key = input.substr(size ? 1 : 0, keyLength);
  const std::string_view hex = input.substr(std::min(size, 1 + keyLength));
  const std::string plain = rv::ProtectedTextDecoder(hex, key);
  if (plain.find('\0') != std::string::npos || plain.size() > hex.size()) std::abort();
  // Whatever holds no zero byte survives the round trip.
  if (hex.find('\0') == std::string_view::npos &&
      rv::ProtectedTextDecoder(rv::ProtectedTextEncoder(hex, key), key) != hex)
    std::abort();
  return 0;
}
