// libFuzzer target: the first three bytes are a hue, saturation and brightness
// shift, the rest is read as a skin file and, if taken, adjusted by them.
// A refused file leaves every part unset; the shift keeps unset parts unset,
// gives colours of 24 bits only, and a shift of nothing changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/skin_format.h"

namespace {

bool AllUnset(const rv::SkinLook& look) {
  for (uint32_t c : look.colour)
    if (c != rv::kSkinUnset) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int hue = static_cast<int8_t>(data[0]) * 2, saturation = static_cast<int8_t>(data[1]),
            brightness = static_cast<int8_t>(data[2]);
  rv::SkinLook look;
  for (uint32_t& c : look.colour) c = 0x123456;  // the parser must overwrite every part
  if (!rv::ParseSkin(data + 3, size - 3, &look)) {
    if (!AllUnset(look)) std::abort();
    return 0;
  }
  const rv::SkinLook read = look;
  rv::AdjustSkinLook(&look, 0, 0, 0);
  for (unsigned i = 0; i < rv::kSkinPartCount; ++i)
    if (look.colour[i] != read.colour[i]) std::abort();
  rv::AdjustSkinLook(&look, hue, saturation, brightness);
  for (unsigned i = 0; i < rv::kSkinPartCount; ++i) {
    if ((read.colour[i] == rv::kSkinUnset) != (look.colour[i] == rv::kSkinUnset)) std::abort();
    if (look.colour[i] != rv::kSkinUnset && look.colour[i] > 0x00FFFFFFu) std::abort();
  }
  return 0;
}
