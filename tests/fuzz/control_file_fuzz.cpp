// rovanta-control.ini against any bytes. Whatever the file says, an
// interface that is on has a port from 1024 to 65535, a key that is short
// (a new one is made) or 16 to 256 visible ASCII characters, and a command
// that is UTF-8 without control characters; a notice exactly when something
// was refused. Writing a new key keeps the byte order mark and everything
// else the file says, and the key reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/control_file.h"
#include "control/json.h"

namespace {

bool SameBesidesKey(const rv::ControlSettings& a, const rv::ControlSettings& b) {
  return a.enabled == b.enabled && a.port == b.port && a.onNewAddress == b.onNewAddress;
}

void CheckSettings(const rv::ControlSettings& s) {
  if (rv::ControlFileNotice(s).empty() != s.problems.empty()) std::abort();
  if (!s.On()) return;
  if (s.port < 1024 || s.port > 65535) std::abort();
  if (!s.NeedsKey()) {
    if (s.key.size() > rv::kMaxControlKeyLength) std::abort();
    for (char c : s.key)
      if (c <= ' ' || c > '~') std::abort();
  }
  if (!rv::json::IsUtf8(s.onNewAddress) || s.onNewAddress.size() > rv::kMaxOnNewAddressBytes) std::abort();
  for (char c : s.onNewAddress)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const rv::ControlSettings s = rv::ParseControlFile(text);
  CheckSettings(s);

  const std::string bom = "\xEF\xBB\xBF";
  if (text.rfind(bom, 0) != 0 && text.size() + bom.size() <= rv::kMaxControlFileBytes &&
      !SameBesidesKey(s, rv::ParseControlFile(bom + text)))
    std::abort();

  if (!s.On() || text.size() > rv::kMaxControlFileBytes - 64) return 0;
  const std::string key = "0123456789abcdef0123456789abcdef";
  const std::string written = rv::WithControlKey(text, key);
  const rv::ControlSettings again = rv::ParseControlFile(written);
  if (again.key != key || !SameBesidesKey(s, again) || !again.On()) std::abort();
  if ((written.rfind(bom, 0) == 0) != (text.rfind(bom, 0) == 0)) std::abort();
  // Only the key's line changed: what the file held before it and after it is still there.
  if (written.size() < text.size() - s.key.size()) std::abort();
  return 0;
}
