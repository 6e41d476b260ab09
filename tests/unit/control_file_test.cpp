// rovanta-control.ini: which files turn the interface on, which values keep
// it off with a notice, and the key the program makes and writes into the
// file with every other byte kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "control/control_file.h"
#include "platform/posix/files_posix.h"
#include "platform/secure_random.h"
#include "support/file_bytes.h"

namespace rv {
namespace {

// Twenty visible ASCII characters with no space, used where a test needs a key that raises no
// problem.
constexpr const char* kGoodKey = "0123456789abcdef0123";

// One parse expectation. The port, key and command are only compared when the file enables the
// interface.
struct FileCase {
  const char* name;
  std::string text;
  bool on;
  int port;
  std::string key;
  std::string command;
  std::vector<std::string> problems;
};

TEST(ControlFile, ReadsTheRules) {
  const std::string bom = "\xEF\xBB\xBF";
  // Where a port is refused the expected port is 0 while Enabled stays 1. A refused key or command
  // is kept as read. In the "18 800" case the notice shows the space as "?". A key of any short
  // length, such as "short", is no problem. Of a repeated name, only the first line counts.
  const std::vector<FileCase> cases = {
      {"no file", "", false, 18800, "", "", {}},
      {"off", "[Control]\r\nEnabled=0\r\nPort=80\r\n", false, 18800, "", "", {}},
      {"no Enabled line", "[Control]\r\nPort=19000\r\n", false, 18800, "", "", {}},
      {"on with everything", "[Control]\r\nEnabled=1\r\nPort=19000\r\nKey=" + std::string(kGoodKey) +
                                 "\r\nOnNewAddress=notify.exe --new\r\n",
       true, 19000, kGoodKey, "notify.exe --new", {}},
      {"byte order mark, LF, spaces, any case", bom + "[control]\n  enabled = YES \nPORT= 1024\nkey=" + kGoodKey + "\n",
       true, 1024, kGoodKey, "", {}},
      {"default port", "[Control]\nEnabled=1\nKey=" + std::string(kGoodKey) + "\n", true, 18800, kGoodKey, "", {}},
      {"highest port", "[Control]\nEnabled=1\nPort=65535\n", true, 65535, "", "", {}},
      {"short key is no problem (a new one is made)", "[Control]\nEnabled=1\nKey=short\n", true, 18800, "short", "", {}},
      {"other sections do not count", "[Other]\nEnabled=1\n[Control]\nEnabled=0\n[More]\nEnabled=1\n", false, 18800, "", "", {}},
      {"the first of a name counts", "[Control]\nEnabled=1\nEnabled=0\nPort=19001\nPort=abc\n", true, 19001, "", "", {}},
      {"comments", "[Control]\n;Enabled=0\n#Port=1\nEnabled=1\n", true, 18800, "", "", {}},
      {"a value keeps its quotes and inner spaces",
       "[Control]\nEnabled=1\nOnNewAddress=\"C:\\Program Files\\x.exe\" \"a b\"\n", true, 18800, "",
       "\"C:\\Program Files\\x.exe\" \"a b\"", {}},
      {"Enabled neither on nor off", "[Control]\nEnabled=2\n", false, 18800, "", "",
       {"Enabled=2 应为 1（开启）或 0（关闭）。"}},
      {"port too low", "[Control]\nEnabled=1\nPort=1023\n", false, 0, "", "", {"Port=1023 不是 1024 到 65535 之间的端口。"}},
      {"port too high", "[Control]\nEnabled=1\nPort=65536\n", false, 0, "", "", {"Port=65536 不是 1024 到 65535 之间的端口。"}},
      {"port not a number", "[Control]\nEnabled=1\nPort=18 800\n", false, 0, "", "",
       {"Port=18?800 不是 1024 到 65535 之间的端口。"}},
      {"port with a sign", "[Control]\nEnabled=1\nPort=+18800\n", false, 0, "", "",
       {"Port=+18800 不是 1024 到 65535 之间的端口。"}},
      {"key with a space", "[Control]\nEnabled=1\nKey=0123456789 abcdef\n", false, 18800, "0123456789 abcdef", "",
       {"Key 只能由可见的 ASCII 字符组成（不含空格）。"}},
      {"key too long", "[Control]\nEnabled=1\nKey=" + std::string(257, 'k') + "\n", false, 18800, std::string(257, 'k'), "",
       {"Key 长于 256 个字符。"}},
      {"command not UTF-8", "[Control]\nEnabled=1\nOnNewAddress=run \xC3\x28\n", false, 18800, "", "run \xC3\x28",
       {"OnNewAddress 不是 UTF-8 文本。"}},
      {"command with a control character", "[Control]\nEnabled=1\nOnNewAddress=run\ra\n", false, 18800, "", "run\ra",
       {"OnNewAddress 中有控制字符。"}},
      {"two problems", "[Control]\nEnabled=1\nPort=0\nKey=0123456789abcdef\x7f\n", false, 0, "0123456789abcdef\x7f", "",
       {"Port=0 不是 1024 到 65535 之间的端口。", "Key 只能由可见的 ASCII 字符组成（不含空格）。"}},
  };
  for (const FileCase& c : cases) {
    const ControlSettings s = ParseControlFile(c.text);
    // On() needs Enabled=1 and no problems, so the "two problems" case is enabled yet off.
    EXPECT_EQ(s.On(), c.on) << c.name;
    EXPECT_EQ(s.problems, c.problems) << c.name;
    // s.enabled reflects the Enabled line alone, which is why refused ports (stored as 0) are
    // still compared.
    if (s.enabled) {
      EXPECT_EQ(s.port, c.port) << c.name;
      EXPECT_EQ(s.key, c.key) << c.name;
      EXPECT_EQ(s.onNewAddress, c.command) << c.name;
    }
  }
}

TEST(ControlFile, AFileOverItsLimitIsNotRead) {
  // The padding stays inside the ';' comment line, so size is the only thing that separates the
  // refused file from the accepted one.
  std::string text = "[Control]\nEnabled=1\n;";
  // Exactly one byte over the limit is refused whole, and at exactly kMaxControlFileBytes it is
  // read and turns on.
  text.resize(kMaxControlFileBytes + 1, 'x');
  const ControlSettings s = ParseControlFile(text);
  EXPECT_FALSE(s.On());
  EXPECT_EQ(s.problems, std::vector<std::string>{"文件大于 64 KiB，没有读取。"});
  text.resize(kMaxControlFileBytes);
  EXPECT_TRUE(ParseControlFile(text).On());
}

TEST(ControlFile, TheNoticeSaysEveryProblem) {
  // The notice is empty when there is no problem. Otherwise it is a header line followed by every
  // problem in the order found, joined by CR LF.
  EXPECT_EQ(ControlFileNotice(ParseControlFile("[Control]\nEnabled=1\n")), "");
  EXPECT_EQ(ControlFileNotice(ParseControlFile("[Control]\nEnabled=1\nPort=1\nKey=0123456789abcdef 0\n")),
            "rovanta-control.ini：控制接口没有开启。\r\nPort=1 不是 1024 到 65535 之间的端口。\r\n"
            "Key 只能由可见的 ASCII 字符组成（不含空格）。");
}

TEST(ControlFile, TheKeyIsWrittenWithEveryOtherByteKept) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string before, after;
  };
  // The first Key line in [Control] is rewritten as "Key=NEW", dropping its spacing and case, and
  // the BOM and comments stay. With no key, a line goes after the section's last non-blank line,
  // using the file's own line ending. A missing end gets one added, a lone CR becomes CR LF, and a
  // file with no section gets one appended.
  const std::vector<Case> cases = {
      {"short key replaced, CR LF", bom + "; mine\r\n[Control]\r\nEnabled=1\r\n  key = short \r\nPort=18801\r\n",
       bom + "; mine\r\n[Control]\r\nEnabled=1\r\nKey=NEW\r\nPort=18801\r\n"},
      {"no key: after the section's last line, LF", "[Control]\nEnabled=1\nPort=18801\n\n[Other]\nKey=x\n",
       "[Control]\nEnabled=1\nPort=18801\nKey=NEW\n\n[Other]\nKey=x\n"},
      {"no key and no line end at the end", "[Control]\r\nEnabled=1", "[Control]\r\nEnabled=1\r\nKey=NEW"},
      {"a last line ending in a lone CR", "[Control]\nEnabled=1\r", "[Control]\nEnabled=1\r\nKey=NEW"},
      {"only the first of two keys", "[Control]\nKey=a\nKey=b\n", "[Control]\nKey=NEW\nKey=b\n"},
      {"keys of other sections stay", "[A]\r\nKey=a\r\n[Control]\r\nEnabled=1\r\n[B]\r\nKey=b\r\n",
       "[A]\r\nKey=a\r\n[Control]\r\nEnabled=1\r\nKey=NEW\r\n[B]\r\nKey=b\r\n"},
      {"no section", "Enabled=1\n", "Enabled=1\n[Control]\nKey=NEW\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithControlKey(c.before, "NEW"), c.after) << c.name;
    // What is written reads back as the new key, the rest as before.
    const ControlSettings before = ParseControlFile(c.before), after = ParseControlFile(c.after);
    EXPECT_EQ(after.key, "NEW") << c.name;
    EXPECT_EQ(after.enabled, before.enabled) << c.name;
    EXPECT_EQ(after.port, before.port) << c.name;
  }
}

TEST(ControlFile, ANewKeyIs128RandomBitsInHex) {
  const RandomBytes counting = [](void* out, size_t size) {
    for (size_t i = 0; i < size; ++i) static_cast<unsigned char*>(out)[i] = static_cast<unsigned char>(i * 17);
    return true;
  };
  EXPECT_EQ(NewControlKey(counting), "00112233445566778899aabbccddeeff");
  // When the source fails there is no key at all, rather than a weak one.
  EXPECT_EQ(NewControlKey([](void*, size_t) { return false; }), "");
}

// Each test gets its own fresh folder, read through FilesPosix and removed in TearDown.
class ControlFileBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/rovanta-control-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    dir_ = folder;
    files_ = std::make_unique<FilesPosix>(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path() const { return dir_ + "/" + kControlFileName; }
  ControlSettings Load(const RandomBytes& random) { return LoadControlFile(*files_, dir_, random); }

  std::string dir_;
  std::unique_ptr<FilesPosix> files_;
  // The system's random source, used for real keys.
  const RandomBytes system_ = SecureRandomBytes;
};

TEST_F(ControlFileBeside, AMissingKeyIsMadeAndWrittenIntoTheFile) {
  const std::string before = "\xEF\xBB\xBF[Control]\r\nEnabled=1\r\nPort=18802\r\nOnNewAddress=x.exe\r\n";
  test::WriteFileBytes(Path(), before);
  const ControlSettings first = Load(system_);
  ASSERT_TRUE(first.On());
  EXPECT_EQ(first.key.size(), 32u);
  EXPECT_EQ(first.key.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The file on disk must equal WithControlKey of the old bytes, so the BOM, CR LF endings and the
  // other lines survive.
  EXPECT_EQ(test::ReadFileBytes(Path()), WithControlKey(before, first.key));
  // No Path() + ".tmp" file is left behind after the write.
  EXPECT_FALSE(std::filesystem::exists(Path() + ".tmp"));
  // The next start keeps it; another file gets another key.
  EXPECT_EQ(Load(system_).key, first.key);
  test::WriteFileBytes(Path(), before);
  EXPECT_NE(Load(system_).key, first.key);
}

TEST_F(ControlFileBeside, NothingIsWrittenWhenTheInterfaceStaysOff) {
  // A file that is off, or on but with a refused port, is read and never written.
  for (const std::string text : {"[Control]\nEnabled=0\n", "[Control]\nEnabled=1\nPort=1\n"}) {
    test::WriteFileBytes(Path(), text);
    EXPECT_FALSE(Load(system_).On());
    EXPECT_EQ(test::ReadFileBytes(Path()), text);
  }
  std::filesystem::remove(Path());
  // With no file, loading neither turns on nor creates one.
  EXPECT_FALSE(Load(system_).On());
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(ControlFileBeside, AKeyThatCannotBeMadeOrWrittenKeepsTheInterfaceOff) {
  const std::string text = "[Control]\nEnabled=1\n";
  test::WriteFileBytes(Path(), text);
  const ControlSettings noRandom = Load([](void*, size_t) { return false; });
  EXPECT_FALSE(noRandom.On());
  EXPECT_EQ(noRandom.problems, std::vector<std::string>{"无法生成随机密钥。"});

  // Only the owner's read bit is left, so writing the new key fails.
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
  const ControlSettings readOnly = Load(system_);
  EXPECT_FALSE(readOnly.On());
  // The key is cleared because it could not be stored, and the interface stays off with one
  // problem. The file keeps its bytes and no temporary file remains.
  EXPECT_EQ(readOnly.key, "");
  EXPECT_EQ(readOnly.problems,
            std::vector<std::string>{"无法把新生成的密钥写入文件（文件或文件夹是只读的，或被其他程序占用）。"});
  EXPECT_EQ(test::ReadFileBytes(Path()), text);
  EXPECT_FALSE(std::filesystem::exists(Path() + ".tmp"));
}

TEST_F(ControlFileBeside, AFileOverItsLimitIsRefused) {
  std::string text = "[Control]\nEnabled=1\n;";
  text.resize(kMaxControlFileBytes + 100, 'x');
  test::WriteFileBytes(Path(), text);
  // Even with Enabled=1 and no key, an oversized file is left byte for byte as it was.
  EXPECT_FALSE(Load(system_).On());
  EXPECT_EQ(test::ReadFileBytes(Path()), text);
}

}  // namespace
}  // namespace rv
