// The GBK conversions of the Windows build (the code-page calls) under Wine,
// through textprobe.exe, against the cases the host conversions meet too.
#include <filesystem>
#include <string>

#include "support/codepage_cases.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 0xC3 becomes "c3". The probe
// takes its input and gives its answers in this form, which keeps GBK and malformed UTF-8 bytes
// off the Wine command line and out of the output.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

class CodepageUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing textprobe.exe is a failure, not a skip, while a Wine host that cannot start only
    // skips the test.
    ASSERT_TRUE(std::filesystem::exists(Exe())) << "build the 64-bit programs first: cmake --build build/win64";
    host_ = &WineHost::Get();
    if (!host_->ok()) GTEST_SKIP() << host_->error();
  }
  static std::string Exe() { return std::string(ROVANTA_WIN64_DIR) + "/textprobe.exe"; }
  // The value after "key=" of the probe's output.
  std::string Probe(const std::string& command, const std::string& bytes, const std::string& key) {
    // Each case starts a new probe process. Lines are read until none comes within 30 s; if the
    // key appears more than once, the last one wins, and if it never appears the result is empty,
    // so the comparison fails.
    WineProcess p(Exe(), {command, Hex(bytes)}, {}, true);
    std::string line, value;
    while (p.ReadLine(&line, 30000))
      if (line.rfind(key + "=", 0) == 0) value = line.substr(key.size() + 1);
    p.Wait(10000);
    return value;
  }
  WineHost* host_ = nullptr;
};

TEST_F(CodepageUnderWine, ALoneLeadByteNeverSwallowsTheAsciiAfterIt) {
  for (const test::CodepageCase& c : test::kGbkLoneLeadCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Probe("gbk-to-utf8", c.in, "utf8"), Hex(c.out));
  }
}

TEST_F(CodepageUnderWine, AMalformedSequenceSkipsOnlyTheContinuationBytesThatAreThere) {
  for (const test::CodepageCase& c : test::kUtf8MalformedCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Probe("utf8-to-gbk", c.in, "gbk"), Hex(c.out));
  }
  // The same input also has to report a count of three under "replaced". The input mixes ASCII
  // with a four-byte sequence, a three-byte sequence and a trailing lead byte that has nothing
  // after it.
  EXPECT_EQ(Probe("utf8-to-gbk", "a?\xF0\x9F\x98\x80\xEA\xB0\x80z\xC3", "replaced"), "3");
}

}  // namespace
}  // namespace rv::wine
