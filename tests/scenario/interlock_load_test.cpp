// The option interlocks hold for options no click set: a settings file
// written by hand or by an older version, and the advanced window's save.
// Of a pair the rules forbid, the later item of the file stays (as the
// user's later click would), and the advanced window's saved boxes win over
// the main window's own (redial, tray).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dynamic/dynamic_interlocks.h"
#include "support/file_bytes.h"
#include "support/settings_file_text.h"

namespace rv {
namespace {

using test::World;

constexpr const char* kDynamic = "DynamicLineWindow";
constexpr const char* kAdvanced = "AdvancedSettingsWindow";
constexpr const char* kTimed = "选择框_定时连断";
constexpr const char* kAlarm = "选择框_掉线音效";
constexpr const char* kCut = "选择框_是否断网";
constexpr const char* kRecord = "选择框_记录每次连接ip";
constexpr const char* kCycle = "选择框_服务器列表拨号";
constexpr const char* kRedial = "选择框_掉线重拨";
constexpr const char* kFilter = "选择框_启动过滤重复ip";
constexpr const char* kTray = "选择框_连接成功系统托盘";
// The boxes an interlock touches, in the file's item order.
constexpr const char* kRuled[] = {kTimed, kAlarm, kCut, kRecord, kCycle, kRedial, kFilter, kTray};

std::set<std::string> Ticked(Form& f) {
  std::set<std::string> out;
  for (const char* box : kRuled)
    if (f.Checked(box)) out.insert(box);
  return out;
}

// Every rule of the main window whose box is ticked holds: its partners to
// tick are ticked and those to untick are not. Lists what does not.
std::vector<std::string> BrokenRules(Form& f) {
  std::vector<std::string> broken;
  for (std::span<const InterlockRule> rules : {InterlockRules(), DynamicInterlockRules()})
    for (const InterlockRule& rule : rules) {
      if (std::string(rule.window) != kDynamic || !f.Checked(rule.box)) continue;
      for (const char* on : rule.tickOn)
        if (!f.Checked(on)) broken.push_back(std::string(rule.box) + " without " + on);
      for (const char* off : rule.untickOn)
        if (f.Checked(off)) broken.push_back(std::string(rule.box) + " with " + off);
    }
  return broken;
}

TEST(InterlocksOnLoad, APairTheRulesForbidIsNeverInForceAfterTheLoad) {
  const struct {
    const char* name;
    const char* items;  // the boxes' items; a box not named is unticked
    std::set<std::string> ticked;
  } cases[] = {
      {"filter after redial: the filter stays", "[14]\r\n掉线重拨=是\r\n[15]\r\n过滤重复ip=是\r\n",
       {kFilter, kRecord}},
      {"filter after cut-network (and its alarm): the filter stays",
       "[8]\r\n监控音效=是\r\n[9]\r\n是否断网=是\r\n[11]\r\n记录每次换ip=是\r\n[15]\r\n过滤重复ip=是\r\n",
       {kFilter, kRecord}},
      {"the tray after list cycling: the tray stays",
       "[6]\r\n定时连断=是\r\n[12]\r\n启用服务器列表=是\r\n[17]\r\n系统托盘=是\r\n", {kTray}},
      {"redial after list cycling: redial stays", "[6]\r\n定时连断=是\r\n[12]\r\n启用服务器列表=是\r\n[14]\r\n掉线重拨=是\r\n",
       {kRedial}},
      {"the alarm after timed reconnection: the alarm stays", "[6]\r\n定时连断=是\r\n[8]\r\n监控音效=是\r\n", {kAlarm}},
      {"list cycling without timed reconnection brings it", "[6]\r\n定时连断=否\r\n[12]\r\n启用服务器列表=是\r\n",
       {kCycle, kTimed}},
      {"cut-network without the alarm brings it", "[9]\r\n是否断网=是\r\n", {kCut, kAlarm}},
      {"the filter without recording brings it", "[11]\r\n记录每次换ip=否\r\n[15]\r\n过滤重复ip=是\r\n", {kFilter, kRecord}},
      {"every box ticked: the filter and the tray, the last of their pairs",
       "[6]\r\n定时连断=是\r\n[8]\r\n监控音效=是\r\n[9]\r\n是否断网=是\r\n[11]\r\n记录每次换ip=是\r\n"
       "[12]\r\n启用服务器列表=是\r\n[14]\r\n掉线重拨=是\r\n[15]\r\n过滤重复ip=是\r\n[17]\r\n系统托盘=是\r\n",
       {kFilter, kRecord, kTray}},
      {"a pair the rules allow stays as written", "[8]\r\n监控音效=是\r\n[14]\r\n掉线重拨=否\r\n[17]\r\n系统托盘=是\r\n",
       {kAlarm, kTray}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    const std::string file = std::string("[1]\r\n是否已生成配置=是\r\n") + c.items;
    test::WriteSettingsText(w, file);
    const std::string bytes = test::ReadFileBytes(test::SettingsFilePath(w));
    w.Start(Edition::Dynamic);
    Form& d = w.W(kDynamic);
    EXPECT_EQ(Ticked(d), c.ticked);
    EXPECT_EQ(BrokenRules(d), std::vector<std::string>{});
    w.Run(1000);
    EXPECT_EQ(test::ReadFileBytes(test::SettingsFilePath(w)), bytes);  // written only by a save
  }
}

class InterlocksOnSave : public ::testing::Test {
 protected:
  void SetUp() override { w.Start(Edition::Dynamic); }
  Form& Main() { return w.W(kDynamic); }
  void Open() {
    w.Click(kDynamic, "按钮_高级设置");
    w.Run(0);
  }
  void Save() {
    w.Click(kAdvanced, "按钮_记住所有配置");
    w.Run(1000);
  }
  World w;
};

TEST_F(InterlocksOnSave, TheSavedBoxesWinOverTheMainWindowsOwn) {
  const struct {
    const char* name;
    std::vector<const char*> mainTicked;  // before the advanced window opens
    std::vector<std::pair<const char*, const char*>> clicks;  // window, box, in order
    std::set<std::string> ticked;
  } cases[] = {
      {"list cycling ticked in the advanced window while the tray is ticked", {kTray, kRecord},
       {{kAdvanced, kCycle}}, {kCycle, kTimed, kRecord}},
      {"redial ticked in the main window after the filter was ticked in the advanced one", {kRecord},
       {{kAdvanced, kFilter}, {kDynamic, kRedial}}, {kFilter, kRecord}},
      {"the tray ticked in the main window while the advanced one shows list cycling", {kCycle, kTimed, kRecord},
       {{kDynamic, kTray}}, {kCycle, kTimed, kRecord}},
      {"nothing forbidden: the main window's own boxes stay", {kRedial, kTray, kRecord}, {{kAdvanced, kAlarm}},
       {kTray, kAlarm, kRecord}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* box : kRuled) Main().SetChecked(box, false);
    for (const char* box : c.mainTicked) Main().SetChecked(box, true);
    Open();
    for (const auto& [window, box] : c.clicks) w.Click(window, box);
    w.Run(0);
    Save();
    EXPECT_EQ(Ticked(Main()), c.ticked);
    EXPECT_EQ(BrokenRules(Main()), std::vector<std::string>{});
    // The file holds what the window shows.
    EXPECT_EQ(GbkBytesToUtf8(w.profile.ReadString(test::SettingsFilePath(w), "14", Utf8ToGbkBytes("掉线重拨"), 64)),
              Main().Checked(kRedial) ? "是" : "否");
    EXPECT_EQ(GbkBytesToUtf8(w.profile.ReadString(test::SettingsFilePath(w), "17", Utf8ToGbkBytes("系统托盘"), 64)),
              Main().Checked(kTray) ? "是" : "否");
  }
}

}  // namespace
}  // namespace rv
