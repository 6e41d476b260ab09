#pragma once
// The byte ranges of GBK's two-byte characters, for both backends of the
// conversions: a lead byte takes the next byte with it only when that can
// be a trail byte.

namespace rv {

inline bool GbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool GbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace rv
