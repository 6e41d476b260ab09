#include "dynamic/protected_text.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace rv {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int DigitValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

std::vector<uint8_t> CipherBytes(std::string_view hexText) {
  std::string digits;
  digits.reserve(hexText.size());
  for (char c : hexText)
    if (c != ',') digits += c;
  std::vector<uint8_t> bytes;
  bytes.reserve(digits.size() / 2 + 1);
  for (size_t at = 0; at < digits.size(); at += 2) {
    int value = DigitValue(digits[at]) * 16;
    if (at + 1 < digits.size()) value += DigitValue(digits[at + 1]);
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

// The key stream works on tables indexed from 1 (slot 0 unused), and each
// index is taken modulo 256 and then moved up by one. Stored strings were
// made this way, so the off-by-one steps are kept exactly: i visits the even
// slots 2, 4, ..., 256 only, and j gains one extra on every step.
class KeyStream {
 public:
  explicit KeyStream(std::string_view key) {
    for (int n = 1; n <= 256; ++n) s_[n] = n - 1;
    int j = 0;
    for (int n = 1; n <= 256; ++n) {
      const int t = key.empty() ? 0 : static_cast<uint8_t>(key[static_cast<size_t>(n - 1) % key.size()]);
      j = (j + s_[n] + t) % 256 + 1;
      std::swap(s_[n], s_[j]);
    }
  }
  uint8_t Next() {
    i_ = (i_ + 1) % 256 + 1;
    j_ = (j_ + s_[i_]) % 256 + 1;
    std::swap(s_[i_], s_[j_]);
    return static_cast<uint8_t>(s_[(s_[i_] + s_[j_]) % 256 + 1]);
  }

 private:
  std::array<int, 257> s_{};
  int i_ = 0, j_ = 0;
};

}  // namespace

std::string ProtectedTextDecoder(std::string_view hexText, std::string_view key) {
  KeyStream stream(key);
  std::string plain;
  for (uint8_t b : CipherBytes(hexText)) {
    const char c = static_cast<char>(b ^ stream.Next());
    if (c == '\0') break;
    plain += c;
  }
  return plain;
}

std::string ProtectedTextEncoder(std::string_view plain, std::string_view key) {
  KeyStream stream(key);
  std::string hex;
  hex.reserve(plain.size() * 3);
  for (char c : plain) {
    const uint8_t b = static_cast<uint8_t>(c) ^ stream.Next();
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 15];
    hex += ',';
  }
  return hex;
}

}  // namespace rv
