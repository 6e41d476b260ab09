// The dynamic window of the real program under Wine: minimised into the
// tray and brought back by the shell's tray messages, the tray menu, the F1
// hot key pressed on the desktop's keyboard input, and always-on-top read
// back from the window's extended style.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "wine/wine_session.h"

namespace rv::wine {
namespace {

constexpr char kDyn[] = "DynamicLineWindow";
constexpr int kF1 = 112;

class WindowShell : public WineSession {
 protected:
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

}  // namespace
}  // namespace rv::wine
