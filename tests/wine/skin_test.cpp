// The real program maps its embedded skin library from memory and attaches
// the embedded skin: what the forms leave at the system's defaults shows the
// skin's colours, the colours the forms state stay exact; with the library
// or the skin damaged inside the program it runs unskinned.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "wine/wine_session.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;

// The skin's colours (resources/make_skin.py).
constexpr Rgb kWindow{214, 226, 240};
constexpr const char* kWindowHex = "D6E2F0";
constexpr const char* kGroupHex = "E4ECF6";
constexpr const char* kButtonFaceHex = "B0C8E4";
constexpr Rgb kCaption{40, 86, 146}, kCaptionInactive{122, 146, 180};

// A point of StaticLineWindow's screenshot between its two columns of
// group boxes: the window's own background.
constexpr int kGapX = 282, kGapY = 300;

std::string Dominant(const DriverReply& pixels) { return pixels.lines.empty() ? "" : pixels.lines[0].substr(0, 6); }

bool Shows(const DriverReply& pixels, const std::string& colour) {
  for (const std::string& l : pixels.lines)
    if (l.rfind(colour + " ", 0) == 0) return true;
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Skin : public WineSession {
 protected:
  // The most frequent colour inside a control once its painting has settled
  // (the same twice in a row, and not the black of a window not drawn yet;
  // the first painting can take seconds in a Chinese locale).
  std::string Colour(const std::string& control) {
    std::string last;
    for (int i = 0; i < 40; ++i) {
      const std::string now = Dominant(Call("pixels " + control));
      if (now == last && now != "000000") return now;
      last = now;
      Call("sleep 100");
    }
    return last;
  }

  // Starts the program with `damage` applied to its own copy of Rovanta.exe.
  void StartDamaged(const std::function<void(std::string& exe)>& damage) {
    appDir_ = PrepareProgramFolder(*host_, "static", {});
    const std::string path = appDir_ + "/Rovanta.exe";
    std::string exe = ReadFile(path);
    damage(exe);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << exe;
    program_ = std::make_unique<WineProcess>(path, std::vector<std::string>{}, EnvVars{}, false, appDir_);
    ASSERT_TRUE(program_->started());
  }
};

TEST_F(Skin, TheEmbeddedSkinPaintsTheDefaultsAndTheStatedColoursStay) {
  StartProgram("static");
  ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
  EXPECT_EQ(Colour("分组框1"), kGroupHex) << "inside a group box";
  Colour("状态条1");  // drawn last
  const std::string png = ArtifactDir() + "/skin-static.png";
  ASSERT_TRUE(Call("screenshot " + WindowsPath(png)).ok);
  EXPECT_EQ(PixelOf(png, kGapX, kGapY), kWindow) << "window background";
  // Mapped from the program's own bytes: there is no library file to load.
  for (const auto& entry : fs::directory_iterator(appDir_)) EXPECT_NE(entry.path().extension(), ".dll");
  EXPECT_EQ(Colour("按钮_断开"), kButtonFaceHex) << "button face";
  const Rgb caption = PixelOf(png, 330, 10);
  EXPECT_TRUE(caption == kCaption || caption == kCaptionInactive)
      << "caption " << caption.r << "," << caption.g << "," << caption.b;
  // The colours the form states win over the skin.
  DriverReply count = Call("pixels 编辑框_连断计次");
  EXPECT_EQ(Dominant(count), "808080");
  EXPECT_TRUE(Shows(count, "00FFFF"));
  EXPECT_EQ(Colour("编辑框_列表结果显示"), "ECECEC");
  EXPECT_EQ(Colour("编辑框_接收信息"), "ECECEC");
  EXPECT_TRUE(Shows(Call("pixels 编辑框_连断时间秒"), "FF0000"));
}

TEST_F(Skin, BothWindowsOfTheDynamicLineAreSkinned) {
  StartProgram("dynamic");
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  EXPECT_EQ(Colour("分组框1"), kGroupHex);
  Colour("状态条1");
  ASSERT_TRUE(Call("screenshot " + WindowsPath(ArtifactDir() + "/skin-dynamic.png")).ok);
  EXPECT_EQ(Colour("按钮_断开"), kButtonFaceHex);
  EXPECT_EQ(Colour("编辑框_接收信息"), "ECECEC");
}

// Overwrites the first copy of `part` inside `exe` through `damage`.
void DamageInside(std::string& exe, const std::string& part, const std::function<void(std::string&)>& damage) {
  ASSERT_FALSE(part.empty());
  const size_t at = exe.find(part);
  ASSERT_NE(at, std::string::npos) << "not embedded";
  std::string copy = part;
  damage(copy);
  exe.replace(at, copy.size(), copy);
}

TEST_F(Skin, ADamagedSkinLibraryOrSkinLeavesTheProgramUnskinned) {
  const std::string library = ReadFile(std::string(ROVANTA_WIN64_DIR) + "/rvskin.dll");
  const std::string skin = ReadFile(std::string(ROVANTA_SOURCE_DIR) + "/resources/files/skin.rvs");
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"library", [&](std::string& exe) {
         DamageInside(exe, library, [](std::string& dll) {
           const uint32_t nt = static_cast<unsigned char>(dll[0x3C]) | static_cast<unsigned char>(dll[0x3D]) << 8;
           dll[nt] = 'X';  // no "PE" signature
         });
       }},
      {"skin", [&](std::string& exe) { DamageInside(exe, skin, [](std::string& s) { s[4] = 9; }); }},  // version 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartDamaged(c.damage);
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    const std::string group = Colour("分组框1");
    Colour("状态条1");
    const std::string png = ArtifactDir() + "/unskinned-" + c.name + ".png";
    ASSERT_TRUE(Call("screenshot " + WindowsPath(png)).ok);
    const Rgb gap = PixelOf(png, kGapX, kGapY);
    EXPECT_NE(gap, kWindow);
    EXPECT_NE(group, kGroupHex);
    char gapHex[8];
    std::snprintf(gapHex, sizeof gapHex, "%02X%02X%02X", gap.r, gap.g, gap.b);
    EXPECT_EQ(group, gapHex) << "the system's face colour inside and outside the groups";
    EXPECT_NE(Colour("按钮_断开"), kButtonFaceHex);
    EXPECT_NE(gapHex, std::string(kWindowHex));
    program_.reset();
  }
}

}  // namespace
}  // namespace rv::wine
