// The private-profile backend of the Windows program (the real "A" calls,
// through iniprobe.exe) against the host's implementation, in a Chinese
// locale (code page 936, the users' systems) and in C.UTF-8 (1252): the same
// table of GBK files read both ways, the same writes done both ways, and the
// settings file's Chinese name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_bytes.h"
#include "dynamic/settings_file.h"
#include "platform/posix/profile_posix.h"
#include "support/ini_cases.h"
#include "wine/ini_probe.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;

class IniUnderWine : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(IniProbe::Exe())) << "build the 64-bit programs first: cmake --build build/win64";
    host_ = &WineHost::Get();
    if (!host_->ok()) GTEST_SKIP() << host_->error();
    dir_ = host_->NewFolder("ini");
    probe_ = std::make_unique<IniProbe>(GetParam());
    ASSERT_TRUE(probe_->started());
    chinese_ = std::string(GetParam()).rfind("zh_CN", 0) == 0;
    ASSERT_EQ(probe_->Ask("acp"), chinese_ ? "acp=936" : "acp=1252");  // the locale reached Wine
  }
  std::string Read(const std::string& file, const std::string& section, const std::string& key, size_t buffer) {
    return probe_->Read(file, section, key, buffer);
  }
  bool Write(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    return probe_->Write(file, section, key, value);
  }

  WineHost* host_ = nullptr;
  std::string dir_;
  std::unique_ptr<IniProbe> probe_;
  bool chinese_ = false;
  ProfilePosix hostProfile_;
};

TEST_P(IniUnderWine, ReadsAgreeWithTheHost) {
  int compared = 0;
  for (const auto& c : test::IniReadCases()) {
    if (!chinese_ && !c.singleByteAgrees) continue;
    const std::string file = dir_ + "/read-" + std::to_string(compared++) + ".ini";
    test::WriteFileBytes(file, c.file);
    EXPECT_EQ(Read(file, c.section, c.key, c.buffer), hostProfile_.ReadString(file, c.section, c.key, c.buffer))
        << c.name;
  }
}

TEST_P(IniUnderWine, WritesLeaveTheSameFiles) {
  int n = 0;
  for (const auto& c : test::IniWriteCases()) {
    const std::string stem = dir_ + "/write-" + std::to_string(n++);
    const std::string real = stem + "-real.ini", host = stem + "-host.ini";
    if (c.before != test::kNoFile) {
      test::WriteFileBytes(real, c.before);
      test::WriteFileBytes(host, c.before);
    }
    for (const auto& w : c.writes) {
      EXPECT_TRUE(Write(real, w[0], w[1], w[2])) << c.name;
      EXPECT_TRUE(hostProfile_.WriteString(host, w[0], w[1], w[2])) << c.name;
    }
    EXPECT_EQ(test::ReadFileBytes(real), test::ReadFileBytes(host)) << c.name;
    // Each side reads what the other wrote.
    for (const auto& w : c.writes) {
      EXPECT_EQ(Read(host, w[0], w[1], 256), hostProfile_.ReadString(real, w[0], w[1], 256)) << c.name;
    }
  }
}

TEST_P(IniUnderWine, TheSettingsFileKeepsItsChineseNameAndGbkTexts) {
  const std::string file = dir_ + "/" + kSettingsFileName;
  ASSERT_TRUE(Write(file, "1", test::kGbkMarkerKey, test::kGbkYes));
  ASSERT_TRUE(Write(file, "3", test::kGbkUserKey, "\xD3\xC3\xBB\xA7\xBC\xD7"));  // 用户甲
  EXPECT_EQ(test::ReadFileBytes(file), "[1]\r\n" + test::kGbkMarkerKey + "=" + test::kGbkYes + "\r\n[3]\r\n" +
                                 test::kGbkUserKey + "=\xD3\xC3\xBB\xA7\xBC\xD7\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);  // no file under another name
  EXPECT_EQ(Read(file, "1", test::kGbkMarkerKey, 1024), test::kGbkYes);
  EXPECT_EQ(Read(file, "3", test::kGbkUserKey, 1024), "\xD3\xC3\xBB\xA7\xBC\xD7");
  // A file that does not exist reads empty and is not created by the read.
  EXPECT_EQ(Read(dir_ + "/不存在的配置.ini", "1", test::kGbkMarkerKey, 1024), "");
  EXPECT_FALSE(fs::exists(dir_ + "/不存在的配置.ini"));
}

INSTANTIATE_TEST_SUITE_P(Locales, IniUnderWine, ::testing::Values("zh_CN.UTF-8", "C.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 1) == "z" ? "Chinese" : "C"; });

}  // namespace
}  // namespace rv::wine
