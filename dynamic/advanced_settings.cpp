#include "dynamic/advanced_settings.h"

#include "dynamic/settings_file.h"
#include "supervision/connect_flow.h"

namespace rv {

namespace {

constexpr char kAdvanced[] = "AdvancedSettingsWindow";
constexpr char kDynamic[] = "DynamicLineWindow";

constexpr char kCycle[] = "选择框_服务器列表拨号";
constexpr char kRecord[] = "选择框_记录每次连接ip";
constexpr char kFilter[] = "选择框_启动过滤重复ip";
constexpr char kFourGroups[] = "单选框_四组";
constexpr char kThreeGroups[] = "单选框_分析IP前三组";
constexpr char kBrowser[] = "选择框_IE缓存和cookie";
constexpr char kAlarm[] = "选择框_掉线音效";
constexpr char kCut[] = "选择框_是否断网";
constexpr char kTimed[] = "选择框_定时连断";
constexpr char kTopMost[] = "选择框_总在最前";
constexpr char kHotkey[] = "选择框_热键";
constexpr char kPeriod[] = "编辑框_连断时间秒";
constexpr char kInterval[] = "编辑框_监控时间秒";
constexpr char kRedial[] = "选择框_掉线重拨";

// The boxes copied one to one, in the copy's order (the mode radios come
// after the filter).
constexpr const char* kBoxesBeforeMode[] = {kCycle, kRecord, kFilter};
constexpr const char* kBoxesAfterMode[] = {kBrowser, kAlarm, kCut, kTimed, kTopMost, kHotkey};

// The advanced window's interlocks: the main window's rules on its own
// boxes; ticking any of them also clears the main window's redial box.
constexpr const char* kAlarmAndCut[] = {kAlarm, kCut};
constexpr const char* kReconnecting[] = {kTimed, kCycle, kFilter};
constexpr const char* kTimedOnly[] = {kTimed};
constexpr const char* kCycleOnly[] = {kCycle};
constexpr const char* kRecordOnly[] = {kRecord};
constexpr const char* kAlarmOnly[] = {kAlarm};

const InterlockRule kAdvancedRules[] = {
    {kAdvanced, kCycle, kTimedOnly, kAlarmAndCut, kTimedOnly},
    {kAdvanced, kTimed, {}, kAlarmAndCut, kCycleOnly},
    {kAdvanced, kFilter, kRecordOnly, kAlarmAndCut},
    {kAdvanced, kAlarm, {}, kReconnecting},
    {kAdvanced, kCut, kAlarmOnly, kReconnecting},
};

// Buttons that run the main window's handler of the same button.
constexpr const char* kShortcuts[] = {"按钮_修复故障",      "按钮_测试",          "按钮_模拟器使用咨询",
                                      "按钮_拨号问题汇总", "按钮_启用本地网络", "按钮_禁用本地网络"};

void OnAdvancedInterlock(App& app, Form& advanced, const InterlockRule& rule) {
  ApplyInterlock(advanced, rule);
  if (!advanced.Checked(rule.box)) return;
  if (Form* main = app.forms.Find(kDynamic); main && main->Checked(kRedial)) main->SetChecked(kRedial, false);
}

// Checked: both windows on top; unchecked: the main window only leaves the top.
void OnTopMostClicked(App& app, Form& advanced) {
  const bool on = advanced.Checked(kTopMost);
  ApplyAlwaysOnTop(app, on);
  if (on) advanced.SetTopMost(true);
}

void OnHotkeyClicked(App& app, Form& advanced) {
  const bool on = advanced.Checked(kHotkey);
  if (Form* main = app.forms.Find(kDynamic)) main->SetChecked(kHotkey, on);
  if (app.hooks.setHotkey) app.hooks.setHotkey(app, on);
}

}  // namespace

void CopySharedOptions(const Form& from, Form& to) {
  for (const char* box : kBoxesBeforeMode) to.SetChecked(box, from.Checked(box));
  const bool four = from.Checked(kFourGroups);
  to.SetChecked(kFourGroups, four);
  to.SetChecked(kThreeGroups, !four);
  for (const char* box : kBoxesAfterMode) to.SetChecked(box, from.Checked(box));
  to.SetText(kPeriod, from.Text(kPeriod));
  to.SetText(kInterval, from.Text(kInterval));
}

void SaveAdvancedSettings(App& app, Form& advanced) {
  CopySharedOptions(advanced, app.DynamicWindow());
  app.StartWorker([&app] { SettingsSave(app); });
  app.forms.Destroy(advanced);
}

void WireSettings(App& app) {
  // A creation step plugged in before this one still runs, first.
  app.hooks.settingsLoad = [before = app.hooks.settingsLoad](App& a) {
    if (before) before(a);
    SettingsLoad(a);
  };
  app.hooks.settingsSave = SettingsSave;
  app.forms.On(kDynamic, "按钮_记住所有配置", kEvClick,
               [&app](const EventArgs&) { app.StartWorker([&app] { SettingsSave(app); }); });

  app.forms.On(kAdvanced, "", kEvCreated,
               [&app, before = app.forms.PluggedHandler(kAdvanced, "", kEvCreated)](const EventArgs& e) {
                 if (before) before(e);
                 CopySharedOptions(app.DynamicWindow(), *e.form);
               });
  app.forms.On(kAdvanced, "按钮_记住所有配置", kEvClick,
               [&app](const EventArgs& e) { SaveAdvancedSettings(app, *e.form); });
  for (const InterlockRule& rule : kAdvancedRules)
    app.forms.On(kAdvanced, rule.box, kEvClick,
                 [&app, &rule](const EventArgs& e) { OnAdvancedInterlock(app, *e.form, rule); });
  app.forms.On(kAdvanced, kTopMost, kEvClick, [&app](const EventArgs& e) { OnTopMostClicked(app, *e.form); });
  app.forms.On(kAdvanced, kHotkey, kEvClick, [&app](const EventArgs& e) { OnHotkeyClicked(app, *e.form); });
  for (const char* button : kShortcuts)
    app.forms.On(kAdvanced, button, kEvClick, [&app, button](const EventArgs&) {
      if (Form* main = app.forms.Find(kDynamic)) app.forms.Fire(*main, button, kEvClick);
    });
}

}  // namespace rv
