// DynamicLineWindow's tray icon, F1 hot key and always-on-top state on the
// simulated platform: the headless view stands in for the shell's tray and
// the system's hot keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/embedded.h"
#include "support/world.h"
#include "ui/menu_actions.h"
#include "ui/window_shell.h"

namespace rv {
namespace {

constexpr char kDyn[] = "DynamicLineWindow";

class TrayWorld : public test::World {
 public:
  explicit TrayWorld(bool hotkeyTicked = false) {
    // The settings file as loaded at creation: only the hot key's box.
    beforeStart = [hotkeyTicked](App& app) {
      app.hooks.settingsLoad = [hotkeyTicked](App& a) { a.DynamicWindow().SetChecked("选择框_热键", hotkeyTicked); };
    };
  }
  void StartDynamic() {
    Start(Edition::Dynamic);
    Run(100);
    // 标签_热键标签's own handler (the reconnect) is replaced by a counter.
    OnUi([this] {
      app.forms.On(kDyn, "标签_热键标签", kEvClick, [this](const EventArgs&) { ++labelClicks; }, Plug::Replace);
    });
    Run(0);
  }
  // The window's minimise button, reported as the view reports it.
  void Minimise() {
    OnUi([this] {
      Form& f = app.DynamicWindow();
      f.SetWindowState(2);
      app.forms.Fire(f, "", kEvPositionChanged);
    });
    Run(100);
  }
  void Tray(int kind) {
    OnUi([this, kind] { app.forms.UserTray(app.DynamicWindow(), kind); });
    Run(100);
  }
  bool PressF1() {
    bool delivered = false;
    OnUi([this, &delivered] { delivered = view->PressKey(app.forms, 0, kKeyF1); });
    Run(100);
    return delivered;
  }
  void SetHotkey(bool on) {
    OnUi([this, on] { app.hooks.setHotkey(app, on); });
    Run(100);
  }
  std::vector<std::string> Journal(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : view->Journal())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  bool IconShown() { return view->TrayIcons().count(kDyn) != 0; }

  int labelClicks = 0;
};

TEST(Tray, MinimiseHidesTheWindowAndShowsTheProgramsIcon) {
  TrayWorld w;
  w.StartDynamic();
  EXPECT_FALSE(w.IconShown());
  w.Minimise();
  EXPECT_FALSE(w.W(kDyn).WindowVisible());
  auto icons = w.view->TrayIcons();
  ASSERT_EQ(icons.count(kDyn), 1u);
  EXPECT_EQ(icons[kDyn].tip, "Rovanta");
  EXPECT_EQ(icons[kDyn].icon, std::string(EmbeddedFile(kProgramIconFile)));
  EXPECT_EQ(icons[kDyn].icon.size(), 67646u);
}

TEST(Tray, LeftReleaseRestoresTheNormalWindowAndTheIconStays) {
  TrayWorld w;
  w.StartDynamic();
  w.Minimise();
  w.Tray(kTrayLeftUp);
  EXPECT_TRUE(w.W(kDyn).WindowVisible());
  EXPECT_EQ(w.W(kDyn).WindowState(), 1);
  EXPECT_TRUE(w.IconShown());
  // Hidden again, restored again: one icon, added once and modified after.
  w.Minimise();
  w.Tray(kTrayLeftUp);
  EXPECT_EQ(w.Journal("tray"), (std::vector<std::string>{"tray add DynamicLineWindow", "tray modify DynamicLineWindow",
                                                         "tray modify DynamicLineWindow", "tray modify DynamicLineWindow"}));
}

TEST(Tray, DoubleClickDoesNothingAndTheRightButtonPopsUpTheTrayMenu) {
  TrayWorld w;
  w.StartDynamic();
  w.Minimise();
  const size_t before = w.view->Journal().size();
  w.Tray(kTrayDoubleClick);
  EXPECT_FALSE(w.W(kDyn).WindowVisible());
  EXPECT_EQ(w.view->Journal().size(), before);

  w.Tray(kTrayMenuKey);
  EXPECT_EQ(w.Journal("popup"), std::vector<std::string>{"popup DynamicLineWindow 系统托盘"});
  EXPECT_FALSE(w.W(kDyn).WindowVisible());
  std::vector<std::string> items;
  for (const MenuItemDef& top : FindWindowDef(kDyn)->menu)
    if (top.caption && std::string(top.caption) == kTrayMenu)
      for (const MenuItemDef& item : top.items)
        if (item.caption) items.push_back(item.caption);
  EXPECT_EQ(items, (std::vector<std::string>{"回到主界面", "联系客服QQ", "关闭软件"}));

  w.Menu(kDyn, kActRestoreFromTray);
  w.Run(100);
  EXPECT_TRUE(w.W(kDyn).WindowVisible());
  EXPECT_EQ(w.W(kDyn).WindowState(), 1);
  EXPECT_TRUE(w.IconShown());
}

TEST(Tray, RestoringPositionChangeLeavesTheWindowShown) {
  TrayWorld w;
  w.StartDynamic();
  w.OnUi([&] { w.app.forms.Fire(w.app.DynamicWindow(), "", kEvPositionChanged); });
  w.Run(100);
  EXPECT_TRUE(w.W(kDyn).WindowVisible());
  EXPECT_FALSE(w.IconShown());
}

TEST(Tray, AfterConnectAWorkerHidesTheWindow) {
  TrayWorld w;
  w.StartDynamic();
  w.OnUi([&] {
    w.app.hooks.hideToTray(w.app);
    // The hook returns at once: the hiding runs on a worker.
    EXPECT_TRUE(w.app.DynamicWindow().WindowVisible());
  });
  w.RunUntil([&] { return !w.W(kDyn).WindowVisible(); }, 1000);
  EXPECT_FALSE(w.W(kDyn).WindowVisible());
  EXPECT_TRUE(w.IconShown());
}

// A shell that takes no icon (none running, or it lost the icon): hiding the
// window would leave it with no way back, so it stays shown, minimised when
// the user minimised it, and a later hide that the shell takes hides it.
TEST(Tray, WithoutAnIconTheWindowIsNeverHidden) {
  const struct {
    const char* name;
    void (*hide)(TrayWorld&);
    int state;  // the window's state afterwards
  } cases[] = {
      {"minimised", [](TrayWorld& w) { w.Minimise(); }, 2},
      {"after a connect", [](TrayWorld& w) {
         w.OnUi([&w] { w.app.hooks.hideToTray(w.app); });
         w.Run(100);
       }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrayWorld w;
    w.StartDynamic();
    w.view->RefuseTrayIcons(true);
    c.hide(w);
    EXPECT_TRUE(w.W(kDyn).WindowVisible());
    EXPECT_EQ(w.W(kDyn).WindowState(), c.state);
    EXPECT_FALSE(w.IconShown());
    EXPECT_EQ(w.Journal("tray").back(), "tray refused DynamicLineWindow");
    // The shell takes it again: the next hide goes into the tray.
    w.view->RefuseTrayIcons(false);
    c.hide(w);
    EXPECT_FALSE(w.W(kDyn).WindowVisible());
    EXPECT_TRUE(w.IconShown());
  }
}

// Every way out of the dynamic line takes the icon out of the tray first.
struct ExitCase {
  const char* name;
  void (*exit)(TrayWorld&);
};
const ExitCase kExits[] = {
    // "退出" of the menu bar and "关闭软件" of the tray menu run one action.
    {"MenuExitOrTrayClose", [](TrayWorld& w) { w.Menu(kDyn, kActExit); }},
    {"CloseBox", [](TrayWorld& w) { w.Close(kDyn); }},
};

class TrayExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TrayExit, RemovesTheIconBeforeTheProcessEnds) {
  TrayWorld w;
  w.StartDynamic();
  w.Minimise();
  w.Tray(kTrayLeftUp);
  ASSERT_TRUE(w.IconShown());
  GetParam().exit(w);
  w.Run(5000);
  EXPECT_TRUE(w.sched.ProcessEnded());
  EXPECT_FALSE(w.IconShown());
  EXPECT_EQ(w.Journal("tray remove"), std::vector<std::string>{"tray remove DynamicLineWindow"});
}

INSTANTIATE_TEST_SUITE_P(Paths, TrayExit, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tray, ExitWithoutAnIconRemovesNothing) {
  TrayWorld w;
  w.StartDynamic();
  w.Menu(kDyn, kActExit);
  w.Run(5000);
  EXPECT_TRUE(w.sched.ProcessEnded());
  EXPECT_TRUE(w.Journal("tray").empty());
}

TEST(Hotkey, RegisteredAtStartWhenTickedPressRaisesTheLabelThenRemovedPressDoesNothing) {
  TrayWorld w(true);
  w.StartDynamic();
  const int id = w.app.state.hotkeyId.load();
  ASSERT_NE(id, 0);
  EXPECT_EQ(w.Journal("hotkey"), std::vector<std::string>{"hotkey on DynamicLineWindow " + std::to_string(id)});
  EXPECT_TRUE(w.PressF1());
  EXPECT_TRUE(w.PressF1());
  EXPECT_EQ(w.labelClicks, 2);

  w.SetHotkey(false);
  EXPECT_EQ(w.app.state.hotkeyId.load(), 0);
  EXPECT_FALSE(w.PressF1());
  EXPECT_EQ(w.labelClicks, 2);
  // A second removal has nothing left to remove.
  w.SetHotkey(false);
  EXPECT_EQ(w.Journal("hotkey off"), std::vector<std::string>{"hotkey off DynamicLineWindow " + std::to_string(id)});
}

TEST(Hotkey, NotRegisteredAtStartWhenUnticked) {
  TrayWorld w(false);
  w.StartDynamic();
  EXPECT_EQ(w.app.state.hotkeyId.load(), 0);
  EXPECT_FALSE(w.PressF1());
  EXPECT_TRUE(w.Journal("hotkey").empty());
  w.SetHotkey(true);
  EXPECT_NE(w.app.state.hotkeyId.load(), 0);
  EXPECT_TRUE(w.PressF1());
  EXPECT_EQ(w.labelClicks, 1);
}

TEST(Hotkey, RefusedRegistrationLeavesZeroAndNothingToRemove) {
  TrayWorld w(true);
  w.view->HoldKeyElsewhere(0, kKeyF1);
  w.StartDynamic();
  EXPECT_EQ(w.app.state.hotkeyId.load(), 0);
  EXPECT_FALSE(w.PressF1());
  w.SetHotkey(false);
  EXPECT_TRUE(w.Journal("hotkey").empty());
  EXPECT_EQ(w.labelClicks, 0);
}

// Ticking the box again while F1 is registered replaces the registration
// rather than losing its identifier to the system's refusal of a second one.
TEST(Hotkey, RegisteringAgainReplacesTheRegistrationSoItCanStillBeRemoved) {
  TrayWorld w(true);
  w.StartDynamic();
  const int first = w.app.state.hotkeyId.load();
  w.SetHotkey(true);
  const int second = w.app.state.hotkeyId.load();
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_TRUE(w.PressF1());
  EXPECT_EQ(w.labelClicks, 1);
  w.SetHotkey(false);
  EXPECT_FALSE(w.PressF1());
  EXPECT_EQ(w.labelClicks, 1);
}

TEST(Hotkey, OnlyIdentifiersTheWindowIssuedRaiseTheLabel) {
  TrayWorld w(true);
  w.StartDynamic();
  const int id = w.app.state.hotkeyId.load();
  bool others = true, own = false;
  w.OnUi([&] {
    Form& dyn = w.app.DynamicWindow();
    others = w.app.forms.UserHotkey(dyn, id + 1) || w.app.forms.UserHotkey(dyn, 0) ||
             w.app.forms.UserHotkey(w.app.StaticWindow(), id);
    own = w.app.forms.UserHotkey(dyn, id);
  });
  w.Run(100);
  EXPECT_FALSE(others);
  EXPECT_TRUE(own);
  EXPECT_EQ(w.labelClicks, 1);
}

TEST(AlwaysOnTop, MainWindowsBoxAndTheHookSetTheWindowProperty) {
  TrayWorld w;
  w.StartDynamic();
  EXPECT_FALSE(w.W(kDyn).TopMost());
  w.Click(kDyn, "选择框_总在最前");
  w.Run(100);
  EXPECT_TRUE(w.W(kDyn).Checked("选择框_总在最前"));
  EXPECT_TRUE(w.W(kDyn).TopMost());
  w.Click(kDyn, "选择框_总在最前");
  w.Run(100);
  EXPECT_FALSE(w.W(kDyn).TopMost());

  w.OnUi([&] { w.app.hooks.setAlwaysOnTop(w.app, true); });
  w.Run(100);
  EXPECT_TRUE(w.W(kDyn).TopMost());
  w.OnUi([&] { w.app.hooks.setAlwaysOnTop(w.app, false); });
  w.Run(100);
  EXPECT_FALSE(w.W(kDyn).TopMost());
}

}  // namespace
}  // namespace rv
