// The real program's settings file under Wine, in a Chinese locale and in
// C.UTF-8: saved from the dynamic window and from the advanced window, GBK
// bytes under its Chinese name, and shown again by a second start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/file_bytes.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "platform/posix/ini_text.h"
#include "wine/ini_probe.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;

class SettingsProgram : public WineSession, public ::testing::WithParamInterface<const char*> {
 protected:
  EnvVars Locale() const { return {{"LANG", GetParam()}}; }
  std::string FilePath() const { return appDir_ + "/" + kSettingsFileName; }
  // An item of the file as the program reads it, in UTF-8.
  std::string Item(const char* section, const char* key) {
    return GbkBytesToUtf8(ini::Document::Parse(test::ReadFileBytes(FilePath())).Get(section, Utf8ToGbkBytes(key), 1024));
  }
  // Waits until the file holds the item as given; false after timeoutMs.
  bool WaitItem(const char* section, const char* key, const std::string& value, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (Item(section, key) == value) return true;
      usleep(100 * 1000);
    }
    return false;
  }
  bool Checked(const std::string& control) { return Call("get " + control).Value("checked") == "1"; }
  void ExpectSavedMessage() {
    DriverReply shown = Call(std::string("wait-text 编辑框_接收信息 20000 ") + kSettingsSavedText);
    EXPECT_TRUE(shown.ok) << shown.error;
  }
  void CloseAndWaitExit() {
    ASSERT_TRUE(Call("close").ok);
    EXPECT_EQ(WaitExit(30000).value_or(-1), 0);
  }
  std::string Shot(const std::string& name) {
    return ArtifactDir() + "/" + name + "-" + (std::string(GetParam()).rfind("zh", 0) == 0 ? "zh" : "c") + ".png";
  }
};

TEST_P(SettingsProgram, SavedFromBothWindowsAndShownAgainAtTheNextStart) {
  StartProgram("dynamic", Locale());
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  ASSERT_FALSE(fs::exists(FilePath()));
  ASSERT_TRUE(Call("set 编辑框_用户名").ok);
  ASSERT_TRUE(Call("type 编辑框_用户名 用户甲").ok);
  ASSERT_TRUE(Call("wait-text 编辑框_用户名 10000 用户甲").ok);
  ASSERT_TRUE(Call("click 单选框_SSTP").ok);
  ASSERT_TRUE(Call("click 按钮_记住所有配置").ok);
  ExpectSavedMessage();
  const std::string expected =
      "[1]\r\n是否已生成配置=是\r\n[2]\r\n服务器地址=\r\n[3]\r\n用户名=用户甲\r\n[4]\r\n密码=\r\n[5]\r\n协议=SSTP\r\n"
      "[6]\r\n定时连断=否\r\n[7]\r\n定时设置=60\r\n[8]\r\n监控音效=否\r\n[9]\r\n是否断网=否\r\n[10]\r\n监控频率=2\r\n"
      "[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=否\r\n[14]\r\n掉线重拨=是\r\n[15]\r\n过滤重复ip=否\r\n"
      "[16]\r\nIE缓存和cookie=否\r\n[17]\r\n系统托盘=否\r\n[18]\r\n分析IP段位=4\r\n[19]\r\n总在最前=否\r\n"
      "[20]\r\n热键设置=否\r\n";
  EXPECT_EQ(test::ReadFileBytes(FilePath()), Utf8ToGbkBytes(expected));

  // The advanced window: the filter ticked there and always-on-top, then saved.
  ASSERT_TRUE(Call("click 按钮_高级设置").ok);
  ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
  ASSERT_TRUE(Call("click 选择框_启动过滤重复ip").ok);
  ASSERT_TRUE(Call("click 选择框_总在最前").ok);
  ASSERT_TRUE(Call("sleep 300").ok);
  EXPECT_TRUE(Checked("选择框_启动过滤重复ip"));
  EXPECT_TRUE(Checked("选择框_记录每次连接ip"));
  EXPECT_EQ(Call("window-info").Value("topmost"), "1");
  DriverReply shot = Call("screenshot " + WindowsPath(Shot("advanced-settings")));
  EXPECT_TRUE(shot.ok) << shot.error;
  ASSERT_TRUE(Call("click 按钮_记住所有配置").ok);
  ASSERT_TRUE(Call("wait-gone 高级设置 10000").ok);
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  EXPECT_TRUE(WaitItem("19", "总在最前", "是"));  // the last item the save writes
  ExpectSavedMessage();
  EXPECT_TRUE(Checked("选择框_启动过滤重复ip"));
  EXPECT_FALSE(Checked("选择框_掉线重拨"));  // cleared by the filter
  EXPECT_EQ(Call("window-info").Value("topmost"), "1");
  EXPECT_EQ(Item("15", "过滤重复ip"), "是");
  EXPECT_EQ(Item("14", "掉线重拨"), "否");
  CloseAndWaitExit();  // the close box saves once more

  // A second start in the same folder shows what was saved.
  program_ = std::make_unique<WineProcess>(appDir_ + "/Rovanta.exe", std::vector<std::string>{}, Locale(), false, appDir_);
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  EXPECT_EQ(Call("get 编辑框_用户名").Value("text"), "用户甲");
  EXPECT_TRUE(Checked("单选框_SSTP"));
  EXPECT_FALSE(Checked("单选框_L2TP"));
  EXPECT_TRUE(Checked("选择框_启动过滤重复ip"));
  EXPECT_FALSE(Checked("选择框_掉线重拨"));
  EXPECT_EQ(Call("window-info").Value("topmost"), "1");
  shot = Call("screenshot " + WindowsPath(Shot("dynamic-settings-loaded")));
  EXPECT_TRUE(shot.ok) << shot.error;
  CloseAndWaitExit();
}

// A save that cannot replace the file: held open by another program, then
// marked read-only. Each is reported and leaves the file as it was.
TEST_P(SettingsProgram, AFailedSaveIsReportedAndKeepsTheFile) {
  const std::string previous = Utf8ToGbkBytes("[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=旧名\r\n");
  StartProgram("dynamic", Locale(), {{kSettingsFileName, previous}});
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  EXPECT_EQ(Call("get 编辑框_用户名").Value("text"), "旧名");
  ASSERT_TRUE(Call("set 编辑框_用户名").ok);
  ASSERT_TRUE(Call("type 编辑框_用户名 新名").ok);
  ASSERT_TRUE(Call("wait-text 编辑框_用户名 10000 新名").ok);

  IniProbe other(GetParam());
  ASSERT_TRUE(other.Hold(FilePath()));
  ASSERT_TRUE(Call("click 按钮_记住所有配置").ok);
  DriverReply shown = Call(std::string("wait-text 编辑框_接收信息 20000 ") + kSettingsSaveFailedText);
  EXPECT_TRUE(shown.ok) << shown.error;
  other.Release();
  EXPECT_EQ(test::ReadFileBytes(FilePath()), previous);

  ASSERT_TRUE(Call("set 编辑框_接收信息").ok);
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(Call("click 按钮_记住所有配置").ok);
  shown = Call(std::string("wait-text 编辑框_接收信息 20000 ") + kSettingsSaveFailedText);
  EXPECT_TRUE(shown.ok) << shown.error;
  EXPECT_EQ(test::ReadFileBytes(FilePath()), previous);
  EXPECT_FALSE(fs::exists(FilePath() + ".tmp"));

  fs::permissions(FilePath(), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(Call("click 按钮_记住所有配置").ok);
  ExpectSavedMessage();
  EXPECT_TRUE(WaitItem("3", "用户名", "新名"));
  CloseAndWaitExit();
}

INSTANTIATE_TEST_SUITE_P(Locales, SettingsProgram, ::testing::Values("zh_CN.UTF-8", "C.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 1) == "z" ? "Chinese" : "C"; });

}  // namespace
}  // namespace rv::wine
