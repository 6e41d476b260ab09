// libFuzzer target: any byte block read as a skin file, then adjusted.
#include <cstddef>
#include <cstdint>

#include "ui/skin_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rv::SkinLook look;
  if (rv::ParseSkin(data, size, &look) && size >= 3)
    rv::AdjustSkinLook(&look, static_cast<int8_t>(data[0]) * 2, static_cast<int8_t>(data[1]), static_cast<int8_t>(data[2]));
  return 0;
}
