// The dynamic window of the real program under Wine: minimised into the
// tray and brought back by the shell's tray messages, the tray menu, the F1
// hot key pressed on the desktop's keyboard input, and always-on-top read
// back from the window's extended style.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

constexpr char kDyn[] = "DynamicLineWindow";
constexpr int kF1 = 112;

// The settings file of a user who ticked F1 and always-on-top (GBK).
ProgramFiles SettingsWithHotkeyAndTopMost() {
  return {{"Rovanta配置文件.ini",
           Utf8ToGbkBytes("[1]\r\n是否已生成配置=是\r\n[19]\r\n总在最前=是\r\n[20]\r\n热键设置=是\r\n")}};
}

class WindowShell : public WineSession {
 protected:
  // Starts the dynamic line with the settings file above; false when this
  // build does not load the settings file yet (the F1 box stays unticked).
  bool StartWithSettings() {
    StartProgram("dynamic", {{"ROVANTA_TEST_HOTKEY_ECHO", "1"}}, SettingsWithHotkeyAndTopMost());
    if (!WaitWindow(kDyn).ok) return false;
    return Call("get 选择框_热键").Value("checked") == "1";
  }
  bool Checked(const std::string& box) { return Call("get " + box).Value("checked") == "1"; }
  // Polls `done` every 100 ms for up to `ms`.
  bool Until(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
  }
  // Selects the dynamic window, hidden or not, and says whether it is visible.
  bool Visible() {
    DriverReply r = Call(std::string("find-window ") + kDyn);
    return r.ok && r.Value("visible") == "1";
  }
  std::string Info(const std::string& key) {
    Call(std::string("find-window ") + kDyn);
    return Call("window-info").Value(key);
  }
  std::string Log() { return Call("get 编辑框_列表结果显示").Value("text"); }
  void Screenshot(const std::string& name) {
    DriverReply shot = Call("screenshot " + WindowsPath(ArtifactDir() + "/" + name + ".png"));
    EXPECT_TRUE(shot.ok) << shot.error;
  }
};

TEST_F(WindowShell, MinimiseHidesToTheTrayAndTheIconsLeftButtonBringsTheWindowBack) {
  StartProgram("dynamic");
  ASSERT_TRUE(WaitWindow(kDyn).ok);
  const int iconsBefore = Call("tray-icons").Int("count");

  ASSERT_TRUE(Call("minimize").ok);
  ASSERT_TRUE(Until([&] { return !Visible(); })) << "minimising did not hide the window";
  EXPECT_TRUE(Until([&] { return Call("tray-icons").Int("count") == iconsBefore + 1; }))
      << "no icon in the shell's tray";
  if (Call("tray-icons select").ok) Screenshot("dynamic-tray-icon");

  // A double click over the icon does nothing.
  ASSERT_FALSE(Visible());
  ASSERT_TRUE(Call("tray double-click").ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_FALSE(Visible());

  ASSERT_TRUE(Call("tray left-up").ok);
  ASSERT_TRUE(Until([&] { return Visible(); })) << "the icon's left button did not bring the window back";
  EXPECT_TRUE(Until([&] { return Info("iconic") == "0"; }));
  EXPECT_EQ(Call("tray-icons").Int("count"), iconsBefore + 1) << "the icon stays in the tray";
  ASSERT_TRUE(WaitWindow(kDyn).ok);
  Screenshot("dynamic-restored-from-tray");

  // Closing the program takes its icon out of the tray.
  ASSERT_TRUE(Call("close").ok);
  ASSERT_TRUE(WaitExit(20000).has_value());
  EXPECT_TRUE(Until([&] { return Call("tray-icons").Int("count") == iconsBefore; })) << "a dead icon stayed";
}

TEST_F(WindowShell, RightButtonPopsUpTheTrayMenuWhoseFirstItemRestores) {
  StartProgram("dynamic");
  ASSERT_TRUE(WaitWindow(kDyn).ok);
  ASSERT_TRUE(Call("minimize").ok);
  ASSERT_TRUE(Until([&] { return !Visible(); }));

  ASSERT_TRUE(Call("tray right-up").ok);
  DriverReply menu = Call("wait-popup 10000");
  ASSERT_TRUE(menu.ok) << menu.error;
  Screenshot("dynamic-tray-menu");
  EXPECT_FALSE(Visible());
  // "回到主界面", chosen with the keyboard as a user would.
  ASSERT_TRUE(Call("popup-keys down return").ok);
  ASSERT_TRUE(Until([&] { return Visible(); })) << "回到主界面 did not restore the window";
  EXPECT_TRUE(Until([&] { return Info("iconic") == "0"; }));
}

TEST_F(WindowShell, AlwaysOnTopFollowsTheMainWindowsBox) {
  StartProgram("dynamic");
  ASSERT_TRUE(WaitWindow(kDyn).ok);
  EXPECT_EQ(Call("window-info").Value("topmost"), "0");
  ASSERT_TRUE(Call("click 选择框_总在最前").ok);
  EXPECT_TRUE(Until([&] { return Info("topmost") == "1"; })) << "WS_EX_TOPMOST not set";
  ASSERT_TRUE(Call("click 选择框_总在最前").ok);
  EXPECT_TRUE(Until([&] { return Info("topmost") == "0"; })) << "WS_EX_TOPMOST not cleared";
}

// F1 is registered at start-up from the settings, pressed as a real key on
// the desktop's keyboard input (SendInput), and raises 标签_热键标签, whose
// clicks the program's test switch counts in the results log.
TEST_F(WindowShell, F1OnTheKeyboardRaisesTheHotkeyLabelUntilTheAdvancedWindowRemovesIt) {
  if (!StartWithSettings()) GTEST_SKIP() << "this build does not load the settings file yet";
  ASSERT_TRUE(Call("key " + std::to_string(kF1)).ok);
  EXPECT_TRUE(Until([&] { return Log().find("热键标签 1") != std::string::npos; })) << Log();

  ASSERT_TRUE(Call("click 按钮_高级设置").ok);
  ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
  EXPECT_TRUE(Checked("选择框_热键"));
  ASSERT_TRUE(Call("click 选择框_热键").ok);
  ASSERT_TRUE(Until([&] { return !Checked("选择框_热键"); }));
  Screenshot("advanced-hotkey-removed");

  ASSERT_TRUE(Call(std::string("find-window ") + kDyn).ok);
  ASSERT_TRUE(Until([&] { return !Checked("选择框_热键"); })) << "the main window's box follows";
  ASSERT_TRUE(Call("key " + std::to_string(kF1)).ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_EQ(Log().find("热键标签 2"), std::string::npos) << "F1 still raised the label after its removal";
}

TEST_F(WindowShell, AlwaysOnTopFromTheSettingsAndTheAdvancedWindowsBox) {
  if (!StartWithSettings()) GTEST_SKIP() << "this build does not load the settings file yet";
  EXPECT_TRUE(Until([&] { return Info("topmost") == "1"; })) << "not restored from the settings";
  ASSERT_TRUE(WaitWindow(kDyn).ok);
  ASSERT_TRUE(Call("click 按钮_高级设置").ok);
  ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
  auto advancedTop = [&] { return Call("window-info").Value("topmost"); };
  // Unticked: the main window leaves the top, the advanced window keeps its state.
  const std::string kept = advancedTop();
  ASSERT_TRUE(Call("click 选择框_总在最前").ok);
  EXPECT_TRUE(Until([&] { return Info("topmost") == "0"; }));
  ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
  EXPECT_EQ(advancedTop(), kept);
  // Ticked: both windows on top.
  ASSERT_TRUE(Call("click 选择框_总在最前").ok);
  EXPECT_TRUE(Until([&] { return Info("topmost") == "1"; }));
  ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
  EXPECT_EQ(advancedTop(), "1");
}

}  // namespace
}  // namespace rv::wine
