// sandbox.ini: sandbox mode unless it is turned off, a provider on loopback
// only, the folder beside the program, and the echo sites after the port.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sandbox/sandbox_settings.h"

namespace rv {
namespace {

constexpr const char* kDir = "Z:\\tmp\\app";

TEST(SandboxSettings, NoFileIsSandboxModeOnTheDefaultPort) {
  SandboxSettings s = ParseSandboxSettings("", kDir);
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.provider, "http://127.0.0.1:18780");
  EXPECT_EQ(s.folder, "Z:\\tmp\\app\\sandbox");
  EXPECT_EQ(s.ipEchoPageA, "http://127.0.0.1:18781/");
  EXPECT_EQ(s.ipEchoServiceB, "http://127.0.0.1:18783/getip.aspx");
}

TEST(SandboxSettings, KeysOfTheSandboxSectionAreRead) {
  SandboxSettings s = ParseSandboxSettings(
      "\xEF\xBB\xBF; written by the tests\r\n[Other]\r\nProvider=http://127.0.0.1:1\r\n"
      "[ sandbox ]\r\n  provider = http://127.0.0.1:40100/ \r\nFOLDER=D:\\沙盒\\\r\n"
      "IpEchoServiceB=http://127.0.0.1:40200/getip.aspx\r\n",
      kDir);
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.provider, "http://127.0.0.1:40100");
  EXPECT_EQ(s.folder, "D:\\沙盒");
  EXPECT_EQ(s.ipEchoPageA, "http://127.0.0.1:40101/");
  EXPECT_EQ(s.ipEchoServiceB, "http://127.0.0.1:40200/getip.aspx");
}

TEST(SandboxSettings, EnabledIsOffOnlyWhenSaidSo) {
  for (const char* off : {"0", "no", "False", "OFF"})
    EXPECT_FALSE(ParseSandboxSettings(std::string("[Sandbox]\nEnabled=") + off + "\n", kDir).enabled) << off;
  for (const char* on : {"1", "yes", "", "maybe"})
    EXPECT_TRUE(ParseSandboxSettings(std::string("[Sandbox]\nEnabled=") + on + "\n", kDir).enabled) << on;
}

TEST(SandboxSettings, AProviderOrSiteOffThisMachineIsNeverTaken) {
  SandboxSettings s = ParseSandboxSettings(
      "[Sandbox]\nProvider=http://10.0.0.1:18780\nIpEchoPageA=http://ip.example/\nFolder=box\n", kDir);
  EXPECT_EQ(s.provider, "http://127.0.0.1:18780");
  EXPECT_EQ(s.ipEchoPageA, "http://127.0.0.1:18781/");
  EXPECT_EQ(s.folder, "Z:\\tmp\\app\\box");
}

// The echo, list and page sites sit on the provider's port + 1 to + 5, so a provider above
// 65530 would send every query to no port at all; a drive's root, a bare
// "C:" or a colon anywhere but after a drive letter is no folder for the
// sandbox's files. Each is refused, the default
// taken instead, and the notice says which and why.
TEST(SandboxSettings, APortWithoutRoomForTheSitesOrADriveAsFolderIsRefusedAndSaid) {
  struct Case {
    const char* line;
    const char* noted;  // in the notice
  };
  const Case cases[] = {
      {"Provider=http://127.0.0.1:65531", "Provider=http://127.0.0.1:65531"},
      {"Provider=http://127.0.0.1:65535/", "Provider=http://127.0.0.1:65535/"},
      {"Folder=C:\\", "Folder=C:\\"},
      {"Folder=C:/", "Folder=C:/"},
      {"Folder=C:", "Folder=C:"},
      {"Folder=C:box", "Folder=C:box"},
      {"Folder=1:box", "Folder=1:box"},
      {"Folder=C:\\box:data", "Folder=C:\\box:data"},
      {"Folder=box:data", "Folder=box:data"},
      {"Provider=http://10.0.0.1:18780", "Provider=http://10.0.0.1:18780"},
      {"IpEchoServiceB=http://ip.example/", "IpEchoServiceB=http://ip.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SandboxSettings s = ParseSandboxSettings(std::string("[Sandbox]\r\n") + c.line + "\r\n", kDir);
    EXPECT_EQ(s.provider, "http://127.0.0.1:18780");
    EXPECT_EQ(s.ipEchoPageA, "http://127.0.0.1:18781/");
    EXPECT_EQ(s.ipEchoServiceB, "http://127.0.0.1:18783/getip.aspx");
    EXPECT_EQ(s.folder, "Z:\\tmp\\app\\sandbox");
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_NE(s.notes[0].find(c.noted), std::string::npos) << s.notes[0];
    EXPECT_NE(SandboxSettingsNotice(s).find(s.notes[0]), std::string::npos);
  }
  // The highest port with room for the sites, and folders that are folders.
  SandboxSettings fine = ParseSandboxSettings(
      "[Sandbox]\nProvider=http://127.0.0.1:65530\nFolder=C:\\沙盒\\\n", kDir);
  EXPECT_EQ(fine.provider, "http://127.0.0.1:65530");
  EXPECT_EQ(fine.ipEchoServiceB, "http://127.0.0.1:65533/getip.aspx");
  EXPECT_EQ(fine.pages, "http://127.0.0.1:65535");
  EXPECT_EQ(fine.folder, "C:\\沙盒");
  EXPECT_TRUE(fine.notes.empty());
  EXPECT_TRUE(ParseSandboxSettings("[Sandbox]\nFolder=\\\\server\\share\\box\n", kDir).notes.empty());
}

TEST(SandboxSettings, LoopbackPortsAreReadStrictly) {
  EXPECT_EQ(LoopbackPort("http://127.0.0.1:80"), 80);
  EXPECT_EQ(LoopbackPort("http://127.0.0.1:65535/x"), 65535);
  for (const char* bad : {"http://127.0.0.1", "http://127.0.0.1:", "http://127.0.0.1:0", "http://127.0.0.1:65536",
                          "http://127.0.0.1:80x", "http://127.0.0.10:80", "https://127.0.0.1:80",
                          "http://127.0.0.1:0000080"})
    EXPECT_EQ(LoopbackPort(bad), 0) << bad;
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

TEST(SandboxKey, TheFirstLineOfTheKeyFileWithoutItsSpaces) {
  EXPECT_EQ(ParseSandboxKey("0123abcd\n"), "0123abcd");
  EXPECT_EQ(ParseSandboxKey(" 0123abcd \r\nsecond line"), "0123abcd");
  // Nothing that could end the header line or hide in it.
  for (const std::string& text :
       std::vector<std::string>{"", "\n", "ab cd", "ab\x01" "cd", "\xE5\xAF\x86", std::string(129, 'a')})
    EXPECT_EQ(ParseSandboxKey(text), "") << text;
  EXPECT_EQ(ParseSandboxKey(std::string(128, 'a')), std::string(128, 'a'));
}

}  // namespace
}  // namespace rv
