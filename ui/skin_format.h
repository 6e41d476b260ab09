#pragma once
// The skin file: the colours the skin library paints where a window leaves
// the system's defaults.
//
//   offset 0  "RVSK"
//          4  format version, 16-bit little-endian (1)
//          6  entry count, 16-bit (at most kMaxSkinEntries)
//          8  entries, one after the other: tag (16-bit), length (16-bit),
//             then `length` bytes; nothing may follow the last one.
//
// A colour entry holds 4 bytes: red, green, blue, 0. Tags this version does
// not know are skipped, so a later one can add entries; a file that breaks
// any bound is refused whole. Plain C++ without the standard library: the
// skin library itself is built from this file too.
#include <stddef.h>
#include <stdint.h>

namespace rv {

enum SkinPart : unsigned {
  kSkinWindow = 0,      // window backgrounds
  kSkinGroup,           // inside group boxes
  kSkinButtonFace,
  kSkinButtonText,
  kSkinButtonLight,     // top and left edge of a raised button
  kSkinButtonShadow,    // bottom and right edge
  kSkinCaption,         // title bar of the active window
  kSkinCaptionInactive,
  kSkinCaptionText,
  kSkinFrame,           // window border
  kSkinScrollTrack,
  kSkinPartCount
};

constexpr uint16_t kSkinFormatVersion = 1;
constexpr unsigned kMaxSkinEntries = 64;
constexpr uint32_t kSkinUnset = 0xFFFFFFFFu;

// Colours in the system's 0x00BBGGRR order; kSkinUnset leaves a part alone.
struct SkinLook {
  uint32_t colour[kSkinPartCount];
};

constexpr uint32_t SkinRgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Fills `look` from a skin file; false (and `look` all unset) when the bytes
// are not a skin file of this version.
bool ParseSkin(const uint8_t* data, size_t length, SkinLook* look);

// Shifts every set colour: hue by degrees (-180..180), saturation and
// brightness by percent (-100..100); values out of range are clamped. All 0
// leaves the look as it is.
void AdjustSkinLook(SkinLook* look, int hue, int saturation, int brightness);

}  // namespace rv
