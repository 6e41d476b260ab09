// The host's private-profile calls on real files: the table the Wine test
// also runs through the real calls, the files its writes leave, and files
// that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_bytes.h"
#include "platform/posix/profile_posix.h"
#include "support/ini_cases.h"

namespace rv {
namespace {

class IniFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/rovanta-ini-XXXXXX";
    dir_ = mkdtemp(folder);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  ProfilePosix profile_;
};

TEST_F(IniFiles, ReadsAsTheSystemCalls) {
  for (const auto& c : test::IniReadCases()) {
    const std::string path = dir_ + "/read.ini";
    test::WriteFileBytes(path, c.file);
    EXPECT_EQ(profile_.ReadString(path, c.section, c.key, c.buffer), c.expected) << c.name;
  }
}

TEST_F(IniFiles, WritesAsTheSystemCalls) {
  for (const auto& c : test::IniWriteCases()) {
    const std::string path = dir_ + "/write.ini";
    std::filesystem::remove(path);
    if (c.before != test::kNoFile) test::WriteFileBytes(path, c.before);
    for (const auto& w : c.writes) EXPECT_TRUE(profile_.WriteString(path, w[0], w[1], w[2])) << c.name;
    EXPECT_EQ(test::ReadFileBytes(path), c.after) << c.name;
  }
}

TEST_F(IniFiles, AMissingFileReadsEmptyAndIsNotCreated) {
  const std::string path = dir_ + "/none.ini";
  EXPECT_EQ(profile_.ReadString(path, "1", "key", 64), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFiles, WriteFailsWhereTheFileCannotBeWritten) {
  // A file without write permission counts as read-only, even for root.
  const std::string readOnly = dir_ + "/ro.ini";
  test::WriteFileBytes(readOnly, "[1]\r\nkey=old\r\n");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  EXPECT_FALSE(profile_.WriteString(readOnly, "1", "key", "new"));
  EXPECT_EQ(test::ReadFileBytes(readOnly), "[1]\r\nkey=old\r\n");
  EXPECT_FALSE(profile_.WriteString(dir_ + "/no-such-folder/x.ini", "1", "key", "v"));
}

}  // namespace
}  // namespace rv
