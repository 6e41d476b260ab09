// The program that the run command starts and a release ships is the
// optimised build without its symbol table: its file holds no COFF symbols
// and no debugging sections.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace rv::wine {
namespace {

uint32_t Little(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

TEST(ReleaseProgram, CarriesNoSymbolsAndNoDebuggingSections) {
  const std::string path = std::string(ROVANTA_WIN64_DIR) + "/Rovanta.exe";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << "no 64-bit build at " << path;
  std::ostringstream all;
  all << in.rdbuf();
  const std::string image = all.str();
  ASSERT_GT(image.size(), 0x40u);
  const size_t pe = Little(image, 0x3C, 4);
  ASSERT_LT(pe + 24, image.size());
  ASSERT_EQ(image.substr(pe, 4), std::string("PE\0\0", 4));
  const size_t coff = pe + 4;
  EXPECT_EQ(Little(image, coff + 8, 4), 0u) << "pointer to the symbol table";
  EXPECT_EQ(Little(image, coff + 12, 4), 0u) << "number of symbols";
  const size_t sections = Little(image, coff + 2, 2);
  const size_t table = coff + 20 + Little(image, coff + 16, 2);
  ASSERT_LE(table + sections * 40, image.size());
  for (size_t i = 0; i < sections; ++i) {
    const std::string name = image.substr(table + i * 40, 8).c_str();
    // Long names ("/4") live in the symbols' string table: only debugging sections use them.
    EXPECT_FALSE(name.starts_with(".debug") || name.starts_with("/")) << name;
  }
}

}  // namespace
}  // namespace rv::wine
