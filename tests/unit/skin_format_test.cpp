/*
 * Checks the skin file reader and the colour adjuster against byte strings built by hand. Header,
 * Entry and Rgb build a file with the magic RVSK, a 16-bit version and entry count, then entries
 * of a 16-bit tag, a 16-bit value length and the value, every number low byte first. Each test
 * passes the bytes to ParseSkin, or a filled SkinLook to AdjustSkinLook, and compares part
 * colours; a refused file must leave every part at kSkinUnset.
 */
#include "ui/skin_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/embedded.h"

namespace rv {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Header(unsigned version, unsigned count) {
  // Each number is split low byte first and only its low 16 bits fit, e.g. Header(1, 65) yields
  // RVSK followed by 01 00 41 00.
  return std::string("RVSK") + char(version & 0xFF) + char(version >> 8) + char(count & 0xFF) + char(count >> 8);
}

std::string Entry(unsigned tag, const std::string& value) {
  // The length field comes from the value, so Entry(1, Rgb(1, 2, 3)) is 01 00 04 00 then the four
  // colour bytes, eight bytes in all.
  return std::string{char(tag & 0xFF), char(tag >> 8), char(value.size() & 0xFF), char(value.size() >> 8)} + value;
}

std::string Rgb(unsigned char r, unsigned char g, unsigned char b) { return {char(r), char(g), char(b), '\0'}; }

TEST(SkinFormat, TheEmbeddedSkinSetsEveryPart) {
  const std::string_view file = EmbeddedFile("skin.rvs");
  SkinLook look;
  // The shipped skin must parse; two parts get exact colours, and the loop requires every part to
  // have been set.
  ASSERT_TRUE(ParseSkin(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &look));
  EXPECT_EQ(look.colour[kSkinWindow], SkinRgb(214, 226, 240));
  EXPECT_EQ(look.colour[kSkinButtonFace], SkinRgb(176, 200, 228));
  for (unsigned p = 0; p < kSkinPartCount; ++p) EXPECT_NE(look.colour[p], kSkinUnset) << "part " << p;
}

TEST(SkinFormat, EntriesOfALaterVersionAreSkippedAndMissingPartsStayUnset) {
  // Tag 200 names no known part and its seven bytes are no colour, yet the file is accepted, its
  // entry passed over by length; an empty tag-0 entry is accepted too.
  const std::string file = Header(1, 3) + Entry(200, "future!") + Entry(1, Rgb(1, 2, 3)) + Entry(0, "");
  const auto b = Bytes(file);
  SkinLook look;
  ASSERT_TRUE(ParseSkin(b.data(), b.size(), &look));
  EXPECT_EQ(look.colour[kSkinWindow], SkinRgb(1, 2, 3));
  // A part named by no entry keeps kSkinUnset, so a look can come out partly filled.
  EXPECT_EQ(look.colour[kSkinButtonFace], kSkinUnset);
}

TEST(SkinFormat, FilesBreakingABoundAreRefusedWhole) {
  const std::string colour = Entry(1, Rgb(9, 9, 9));
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"header cut", Header(1, 0).substr(0, 7)},
      {"another magic", "RVSX" + Header(1, 0).substr(4)},
      {"version 2", Header(2, 0)},
      {"version 0", Header(0, 0)},
      {"more entries than allowed", Header(1, 65)},
      {"fewer entries than counted", Header(1, 2) + colour},
      {"entry header cut", Header(1, 1) + colour.substr(0, 3)},
      {"entry longer than the file", Header(1, 1) + Entry(1, Rgb(1, 1, 1)).substr(0, 6)},
      {"colour of 3 bytes", Header(1, 1) + Entry(1, "abc")},
      {"colour of 5 bytes", Header(1, 1) + Entry(1, "abcd\0")},
      {"colour with a fourth byte", Header(1, 1) + Entry(1, "abcd")},
      {"bytes after the last entry", Header(1, 1) + colour + "x"},
  };
  for (const Case& c : cases) {
    const auto b = Bytes(c.file);
    SkinLook look;
    // A part is preset to a set value, so the loop below shows a refused parse clears the whole
    // look.
    look.colour[kSkinWindow] = 42;
    EXPECT_FALSE(ParseSkin(b.data(), b.size(), &look)) << c.what;
    for (uint32_t v : look.colour) EXPECT_EQ(v, kSkinUnset) << c.what;
  }
}

// Hue is in degrees and held to a half turn, so 999 acts as 180 and sends red to cyan; saturation
// -100 turns red to grey 128, brightness +100 gives white and -300 black.
TEST(SkinFormat, AdjustmentsShiftHueSaturationAndBrightness) {
  struct Case {
    const char* what;
    uint32_t in;
    int hue, saturation, brightness;
    uint32_t want;
  } cases[] = {
      {"nothing", SkinRgb(12, 200, 77), 0, 0, 0, SkinRgb(12, 200, 77)},
      {"red turned a third", SkinRgb(255, 0, 0), 120, 0, 0, SkinRgb(0, 255, 0)},
      {"red turned back a third", SkinRgb(255, 0, 0), -120, 0, 0, SkinRgb(0, 0, 255)},
      {"hue clamped to a half turn", SkinRgb(255, 0, 0), 999, 0, 0, SkinRgb(0, 255, 255)},
      {"no saturation", SkinRgb(255, 0, 0), 0, -100, 0, SkinRgb(128, 128, 128)},
      {"full brightness", SkinRgb(40, 86, 146), 0, 0, 100, SkinRgb(255, 255, 255)},
      {"no brightness", SkinRgb(40, 86, 146), 0, 0, -300, SkinRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SkinLook look;
    for (uint32_t& v : look.colour) v = kSkinUnset;
    look.colour[kSkinWindow] = c.in;
    AdjustSkinLook(&look, c.hue, c.saturation, c.brightness);
    EXPECT_EQ(look.colour[kSkinWindow], c.want) << c.what;
    EXPECT_EQ(look.colour[kSkinGroup], kSkinUnset) << c.what;
  }
}

}  // namespace
}  // namespace rv
