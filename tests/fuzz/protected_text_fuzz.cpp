// The protected strings against any text and key. First byte: key length
// (0..8), then the key, then the text. The encoder writes two upper-case hex
// digits and a comma per byte; the decoder turns that back into the text up
// to its first zero byte; a protected string in that form that deciphers
// without a zero byte is given back by the encoder from its plain text;
// lower-case digits and dropped commas read the same.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dynamic/protected_text.h"

namespace {

bool EncoderForm(std::string_view hex) {
  if (hex.size() % 3) return false;
  for (size_t i = 0; i < hex.size(); ++i) {
    const char c = hex[i];
    if (i % 3 == 2 ? c != ',' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t keyLength = size ? data[0] % 9 : 0;
  const std::string_view key = input.substr(size ? 1 : 0, keyLength);
  const std::string_view text = input.substr(std::min(size, 1 + keyLength));

  // Plain text to protected and back.
  const std::string hex = rv::ProtectedTextEncoder(text, key);
  if (hex.size() != 3 * text.size() || !EncoderForm(hex)) std::abort();
  if (rv::ProtectedTextDecoder(hex, key) != text.substr(0, text.find('\0'))) std::abort();
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string bare;
  std::copy_if(hex.begin(), hex.end(), std::back_inserter(bare), [](char c) { return c != ','; });
  if (rv::ProtectedTextDecoder(lower, key) != rv::ProtectedTextDecoder(hex, key) ||
      rv::ProtectedTextDecoder(bare, key) != rv::ProtectedTextDecoder(hex, key))
    std::abort();

  // Any text as a protected string: the plain text is no longer than the
  // bytes it was read from and holds no zero byte.
  const std::string plain = rv::ProtectedTextDecoder(text, key);
  if (plain.find('\0') != std::string::npos || plain.size() > text.size()) std::abort();
  if (EncoderForm(text) && plain.size() == text.size() / 3 && rv::ProtectedTextEncoder(plain, key) != text)
    std::abort();
  return 0;
}
