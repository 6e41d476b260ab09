// AdvancedSettingsWindow: copies in, its interlocks, the boxes that act at
// once, the shortcuts to the main window's handlers, save and close.
#include <gtest/gtest.h>

#include <fstream>

#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "support/world.h"
#include "ui/menu_actions.h"

namespace rv {
namespace {

using test::World;

constexpr const char* kDynamic = "DynamicLineWindow";
constexpr const char* kAdvanced = "AdvancedSettingsWindow";
constexpr const char* kCycle = "选择框_服务器列表拨号";
constexpr const char* kRecord = "选择框_记录每次连接ip";
constexpr const char* kFilter = "选择框_启动过滤重复ip";
constexpr const char* kFour = "单选框_四组";
constexpr const char* kThree = "单选框_分析IP前三组";
constexpr const char* kBrowser = "选择框_IE缓存和cookie";
constexpr const char* kAlarm = "选择框_掉线音效";
constexpr const char* kCut = "选择框_是否断网";
constexpr const char* kTimed = "选择框_定时连断";
constexpr const char* kTopMost = "选择框_总在最前";
constexpr const char* kHotkey = "选择框_热键";
constexpr const char* kRedial = "选择框_掉线重拨";
constexpr const char* kPeriod = "编辑框_连断时间秒";
constexpr const char* kInterval = "编辑框_监控时间秒";
constexpr const char* kSharedBoxes[] = {kCycle, kRecord, kFilter, kBrowser, kAlarm, kCut, kTimed, kTopMost, kHotkey};

std::string Item(World& w, const char* section, const char* key) {
  return GbkBytesToUtf8(w.profile.ReadString(w.programDir + "/" + kSettingsFileName, section,
                                             Utf8ToGbkBytes(key), 1024));
}

// Every shared option of a window, for comparing two windows or two moments.
std::string Options(Form& f) {
  std::string s;
  for (const char* box : kSharedBoxes) s += f.Checked(box) ? '1' : '0';
  s += f.Checked(kFour) ? "/4" : f.Checked(kThree) ? "/3" : "/-";
  return s + "/" + f.Text(kPeriod) + "/" + f.Text(kInterval);
}

class AdvancedSettings : public ::testing::Test {
 protected:
  void SetUp() override { w.Start(Edition::Dynamic); }
  Form& Main() { return w.W(kDynamic); }
  Form& Open() {
    w.Click(kDynamic, "按钮_高级设置");
    w.Run(0);
    return w.W(kAdvanced);
  }
  void Save() {
    w.Click(kAdvanced, "按钮_记住所有配置");
    ASSERT_TRUE(w.RunUntilText(kDynamic, "编辑框_接收信息", kSettingsSavedText, 5000));
  }
  World w;
};

TEST_F(AdvancedSettings, OpensWithTheMainWindowsOptionsAsTheyAre) {
  // A state no interlock would leave: the copy must not run any.
  Main().SetChecked(kCycle, true);
  Main().SetChecked(kTimed, false);
  Main().SetChecked(kAlarm, true);
  Main().SetChecked(kFilter, true);
  Main().SetChecked(kRecord, false);
  Main().SetChecked(kHotkey, true);
  Main().SelectRadio(kThree);
  Main().SetText(kPeriod, "33");
  Main().SetText(kInterval, "0.7");
  const std::string before = Options(Main());
  Form& adv = Open();
  EXPECT_EQ(Options(adv), before);
  EXPECT_EQ(Options(Main()), before);
  EXPECT_TRUE(Main().Checked(kRedial));

  // Both ways of opening; a second opening copies afresh.
  w.Close(kAdvanced);
  w.Run(0);
  Main().SetChecked(kBrowser, true);
  Main().SetChecked(kFour, false);
  Main().SetChecked(kThree, false);  // neither: the three-group radio opens selected
  w.Menu(kDynamic, kActAdvanced);
  w.Run(0);
  EXPECT_TRUE(w.W(kAdvanced).Checked(kBrowser));
  EXPECT_TRUE(w.W(kAdvanced).Checked(kThree));
  EXPECT_FALSE(w.W(kAdvanced).Checked(kFour));
}

TEST_F(AdvancedSettings, ClosedWithoutSavingChangesOnlyTheRedialBox) {
  const std::string before = Options(Main());
  Form& adv = Open();
  w.Click(kAdvanced, kCycle);
  w.Run(0);
  EXPECT_TRUE(adv.Checked(kTimed));
  w.Close(kAdvanced);
  w.Run(0);
  EXPECT_EQ(Options(Main()), before);
  EXPECT_FALSE(Main().Checked(kRedial));
  EXPECT_EQ(w.app.forms.Find(kAdvanced), nullptr);
}

TEST_F(AdvancedSettings, SavingTheFilterReachesTheMainWindowAndTheFile) {
  Main().SetChecked(kRecord, false);
  Main().SetChecked(kAlarm, true);
  Main().SetChecked(kCut, true);
  Open();
  w.Click(kAdvanced, kFilter);
  Save();
  EXPECT_EQ(w.app.forms.Find(kAdvanced), nullptr);  // closed by the save
  EXPECT_TRUE(Main().Checked(kFilter));
  EXPECT_TRUE(Main().Checked(kRecord));
  EXPECT_FALSE(Main().Checked(kAlarm));
  EXPECT_FALSE(Main().Checked(kCut));
  EXPECT_FALSE(Main().Checked(kRedial));
  EXPECT_EQ(Item(w, "15", "过滤重复ip"), "是");
  EXPECT_EQ(Item(w, "11", "记录每次换ip"), "是");
  EXPECT_EQ(Item(w, "14", "掉线重拨"), "否");
}

TEST_F(AdvancedSettings, SavingTheModeAndThePeriod) {
  Open();
  w.Click(kAdvanced, kThree);
  w.Type(kAdvanced, kPeriod, "5");  // no validation in this window
  Save();
  EXPECT_TRUE(Main().Checked(kThree));
  EXPECT_FALSE(Main().Checked(kFour));
  EXPECT_EQ(Main().Text(kPeriod), "5");
  EXPECT_EQ(Item(w, "18", "分析IP段位"), "3");
  EXPECT_EQ(Item(w, "7", "定时设置"), "5");
}

TEST_F(AdvancedSettings, Interlocks) {
  // States in the order: cycle, timed, filter, record, alarm, cut, then the
  // main window's redial. The box named is clicked (and so toggled).
  const struct {
    const char* before;
    const char* clicked;
    const char* after;
  } cases[] = {
      {"000011 1", kCycle, "110000 0"},
      {"110000 1", kCycle, "000000 1"},   // unticked: timed goes too, redial stays
      {"000011 1", kTimed, "010000 0"},
      {"110000 1", kTimed, "000000 1"},   // unticked: list cycling goes too
      {"000011 1", kFilter, "001100 0"},
      {"001100 1", kFilter, "000100 1"},  // unticked: nothing else
      {"111100 1", kAlarm, "000110 0"},
      {"000010 1", kAlarm, "000000 1"},
      {"111100 1", kCut, "000111 0"},
      {"000011 1", kCut, "000010 1"},     // unticked: the alarm stays
  };
  constexpr const char* order[] = {kCycle, kTimed, kFilter, kRecord, kAlarm, kCut};
  Form& adv = Open();
  for (const auto& c : cases) {
    for (int i = 0; i < 6; ++i) adv.SetChecked(order[i], c.before[i] == '1');
    Main().SetChecked(kRedial, c.before[7] == '1');
    w.Click(kAdvanced, c.clicked);
    w.Run(0);
    std::string after;
    for (const char* box : order) after += adv.Checked(box) ? '1' : '0';
    after += Main().Checked(kRedial) ? " 1" : " 0";
    EXPECT_EQ(after, c.after) << c.before << " " << c.clicked;
  }
}

TEST_F(AdvancedSettings, AlwaysOnTopAndHotkeyActAtOnce) {
  std::vector<std::string> calls;
  w.app.hooks.setHotkey = [&](App&, bool on) { calls.push_back(on ? "F1 on" : "F1 off"); };
  Form& adv = Open();
  w.Click(kAdvanced, kTopMost);
  w.Run(0);
  EXPECT_TRUE(Main().TopMost());
  EXPECT_TRUE(adv.TopMost());
  EXPECT_FALSE(Main().Checked(kTopMost));  // the box itself goes back with the save
  w.Click(kAdvanced, kTopMost);
  w.Run(0);
  EXPECT_FALSE(Main().TopMost());
  EXPECT_TRUE(adv.TopMost());  // the advanced window keeps its state

  w.Click(kAdvanced, kHotkey);
  w.Run(0);
  EXPECT_TRUE(Main().Checked(kHotkey));
  w.Click(kAdvanced, kHotkey);
  w.Run(0);
  EXPECT_FALSE(Main().Checked(kHotkey));
  EXPECT_EQ(calls, (std::vector<std::string>{"F1 on", "F1 off"}));

  // A shell that plugs in its own always-on-top is used instead.
  w.app.hooks.setAlwaysOnTop = [&](App&, bool on) { calls.push_back(on ? "top on" : "top off"); };
  w.Click(kAdvanced, kTopMost);
  w.Run(0);
  EXPECT_EQ(calls.back(), "top on");
}

TEST_F(AdvancedSettings, ShortcutsRunTheMainWindowsHandlers) {
  std::vector<std::string> ran;
  const char* buttons[] = {"按钮_修复故障",     "按钮_测试",          "按钮_模拟器使用咨询",
                           "按钮_拨号问题汇总", "按钮_启用本地网络", "按钮_禁用本地网络"};
  for (const char* button : buttons)
    w.app.forms.On(
        kDynamic, button, kEvClick,
        [&ran](const EventArgs& e) { ran.push_back(std::string(e.form->name()) + " " + e.control); }, Plug::Replace);
  Open();
  for (const char* button : buttons) w.Click(kAdvanced, button);
  w.Run(0);
  std::vector<std::string> expected;
  for (const char* button : buttons) expected.push_back(std::string(kDynamic) + " " + button);
  EXPECT_EQ(ran, expected);
}

}  // namespace
}  // namespace rv
