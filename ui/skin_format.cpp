/*
 * Reads skin files into a SkinLook and shifts their colours in HSL space. ParseSkin walks the
 * tagged entries, checking each against the bytes left, fills a local copy and writes it to `look`
 * only once the whole file is accepted. AdjustSkinLook converts each set colour to hue, saturation
 * and lightness, moves them and converts back.
 */
#include "ui/skin_format.h"

namespace rv {

namespace {

// Entry tags are the part's number plus one; 0 is never used.
constexpr unsigned kColourTagBase = 1;

// Little-endian 16-bit read; the caller must have two bytes at p.
unsigned U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
double ClampUnit(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void ToHsl(uint32_t c, double* h, double* s, double* l) {
  // Colours are 0x00BBGGRR, so red is the low byte.
  const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
  const double hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const double lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
  *l = (hi + lo) / 2;
  const double d = hi - lo;
  if (d == 0) {
    *h = *s = 0;
    return;
  }
  *s = *l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
  // Hue in sixths of a turn, then degrees; the +6 keeps red's sector positive: magenta (r=b=1,
  // g=0) gives (0-1)/1+6 = 5, so 300.
  if (hi == r) *h = (g - b) / d + (g < b ? 6 : 0);
  else if (hi == g) *h = (b - r) / d + 2;
  else *h = (r - g) / d + 4;
  *h *= 60;
}

double HueToChannel(double p, double q, double t) {
  // One wrap is enough: hue in 0..360 plus a shift of at most ±180 and the ±120 channel offsets
  // stays within one turn either side.
  if (t < 0) t += 360;
  if (t >= 360) t -= 360;
  if (t < 60) return p + (q - p) * t / 60;
  if (t < 180) return q;
  if (t < 240) return p + (q - p) * (240 - t) / 60;
  return p;
}

// Clamps, then rounds to nearest: 0.5 gives 128.
unsigned Byte(double v) { return static_cast<unsigned>(ClampUnit(v) * 255 + 0.5); }

uint32_t FromHsl(double h, double s, double l) {
  if (s == 0) return SkinRgb(Byte(l), Byte(l), Byte(l));
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  return SkinRgb(Byte(HueToChannel(p, q, h + 120)), Byte(HueToChannel(p, q, h)), Byte(HueToChannel(p, q, h - 120)));
}

}  // namespace

bool ParseSkin(const uint8_t* data, size_t length, SkinLook* look) {
  for (uint32_t& c : look->colour) c = kSkinUnset;
  if (!data || length < 8 || data[0] != 'R' || data[1] != 'V' || data[2] != 'S' || data[3] != 'K') return false;
  if (U16(data + 4) != kSkinFormatVersion) return false;
  const unsigned count = U16(data + 6);
  if (count > kMaxSkinEntries) return false;
  SkinLook read;
  for (uint32_t& c : read.colour) c = kSkinUnset;
  size_t at = 8;
  for (unsigned i = 0; i < count; ++i) {
    // Written as length - at so it cannot wrap; at never passes length since each size was checked
    // against the remainder.
    if (length - at < 4) return false;
    const unsigned tag = U16(data + at), size = U16(data + at + 2);
    at += 4;
    if (size > length - at) return false;
    const uint8_t* value = data + at;
    at += size;
    if (tag < kColourTagBase || tag - kColourTagBase >= kSkinPartCount) continue;  // a later version's entry
    if (size != 4 || value[3] != 0) return false;
    read.colour[tag - kColourTagBase] = SkinRgb(value[0], value[1], value[2]);
  }
  if (at != length) return false;
  *look = read;
  return true;
}

void AdjustSkinLook(SkinLook* look, int hue, int saturation, int brightness) {
  hue = Clamp(hue, -180, 180);
  saturation = Clamp(saturation, -100, 100);
  brightness = Clamp(brightness, -100, 100);
  if (hue == 0 && saturation == 0 && brightness == 0) return;
  for (uint32_t& c : look->colour) {
    if (c == kSkinUnset) continue;
    double h, s, l;
    ToHsl(c, &h, &s, &l);
    h += hue;
    s = ClampUnit(s * (1 + saturation / 100.0));
    // Positive brightness moves lightness toward 1, negative toward 0: l=0.4 with +50 gives 0.7,
    // with -50 gives 0.2.
    l = brightness > 0 ? l + (1 - l) * brightness / 100.0 : l + l * brightness / 100.0;
    c = FromHsl(h, s, ClampUnit(l));
  }
}

}  // namespace rv
