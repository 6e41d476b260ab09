#include "dynamic/advanced_settings.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/controls.h"
#include "dynamic/dynamic_interlocks.h"
#include "dynamic/settings_file.h"
#include "supervision/connect_flow.h"

namespace rv {

namespace {

using namespace ctl;

// The boxes copied one to one, in the copy's order (the mode radios come
// after the filter).
constexpr const char* kBoxesBeforeMode[] = {kListCycling, kRecordIp, kDuplicateFilter};
constexpr const char* kBoxesAfterMode[] = {kClearBrowser, kAlarmOnDrop, kCutNetworkOnDrop, kTimedReconnect, kAlwaysOnTop, kHotkey};
// The main window's option boxes that this window does not show.
constexpr const char* kMainOnlyBoxes[] = {kRedialOnDrop, kTrayOnConnect};

// The advanced window's interlocks: the main window's rules on its own
// boxes; ticking any of them also clears the main window's redial box.
constexpr const char* kAlarmAndCut[] = {kAlarmOnDrop, kCutNetworkOnDrop};
constexpr const char* kReconnecting[] = {kTimedReconnect, kListCycling, kDuplicateFilter};
constexpr const char* kTimedOnly[] = {kTimedReconnect};
constexpr const char* kCycleOnly[] = {kListCycling};
constexpr const char* kRecordOnly[] = {kRecordIp};
constexpr const char* kAlarmOnly[] = {kAlarmOnDrop};

const InterlockRule kAdvancedRules[] = {
    {kAdvancedWindow, kListCycling, kTimedOnly, kAlarmAndCut, kTimedOnly},
    {kAdvancedWindow, kTimedReconnect, {}, kAlarmAndCut, kCycleOnly},
    {kAdvancedWindow, kDuplicateFilter, kRecordOnly, kAlarmAndCut},
    {kAdvancedWindow, kAlarmOnDrop, {}, kReconnecting},
    {kAdvancedWindow, kCutNetworkOnDrop, kAlarmOnly, kReconnecting},
};

// Buttons that run the main window's handler of the same button.
constexpr const char* kShortcuts[] = {kRepairFault,  kDropTest,      kPhoneHelp,
                                      kDialErrorHelp, kEnableNetwork, kDisableNetwork};

void OnAdvancedInterlock(App& app, Form& advanced, const InterlockRule& rule) {
  ApplyInterlock(advanced, rule);
  if (!advanced.Checked(rule.box)) return;
  if (Form* main = app.forms.Find(kDynamicWindow); main && main->Checked(kRedialOnDrop)) main->SetChecked(kRedialOnDrop, false);
}

// Checked: both windows on top; unchecked: the main window only leaves the top.
void OnTopMostClicked(App& app, Form& advanced) {
  const bool on = advanced.Checked(kAlwaysOnTop);
  ApplyAlwaysOnTop(app, on);
  if (on) advanced.SetTopMost(true);
}

void OnHotkeyClicked(App& app, Form& advanced) {
  const bool on = advanced.Checked(kHotkey);
  if (Form* main = app.forms.Find(kDynamicWindow)) main->SetChecked(kHotkey, on);
  if (app.hooks.setHotkey) app.hooks.setHotkey(app, on);
}

}  // namespace

void CopySharedOptions(const Form& from, Form& to) {
  for (const char* box : kBoxesBeforeMode) to.SetChecked(box, from.Checked(box));
  const bool four = from.Checked(kCompareFourParts);
  to.SetChecked(kCompareFourParts, four);
  to.SetChecked(kCompareThreeParts, !four);
  for (const char* box : kBoxesAfterMode) to.SetChecked(box, from.Checked(box));
  to.SetText(kReconnectPeriod, from.Text(kReconnectPeriod));
  to.SetText(kMonitorInterval, from.Text(kMonitorInterval));
}

void SaveAdvancedSettings(App& app, Form& advanced) {
  Form& main = app.DynamicWindow();
  CopySharedOptions(advanced, main);
  // The saved boxes are the user's latest choice: the main window's own
  // boxes (redial, tray) give way to them where the interlocks forbid a pair.
  std::vector<const char*> order(std::begin(kMainOnlyBoxes), std::end(kMainOnlyBoxes));
  for (const char* box : SettingsBoxes())
    if (std::find(order.begin(), order.end(), std::string_view(box)) == order.end()) order.push_back(box);
  ReplayInterlocks(main, order);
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
  app.forms.On(kDynamicWindow, kSaveSettings, kEvClick,
               [&app](const EventArgs&) { app.StartWorker([&app] { SettingsSave(app); }); });

  app.forms.On(
      kAdvancedWindow, "", kEvCreated,
      [&app](const EventArgs& e) { CopySharedOptions(app.DynamicWindow(), *e.form); }, Plug::ChainAfter);
  app.forms.On(kAdvancedWindow, kSaveSettings, kEvClick,
               [&app](const EventArgs& e) { SaveAdvancedSettings(app, *e.form); });
  for (const InterlockRule& rule : kAdvancedRules)
    app.forms.On(kAdvancedWindow, rule.box, kEvClick,
                 [&app, &rule](const EventArgs& e) { OnAdvancedInterlock(app, *e.form, rule); });
  app.forms.On(kAdvancedWindow, kAlwaysOnTop, kEvClick, [&app](const EventArgs& e) { OnTopMostClicked(app, *e.form); });
  app.forms.On(kAdvancedWindow, kHotkey, kEvClick, [&app](const EventArgs& e) { OnHotkeyClicked(app, *e.form); });
  for (const char* button : kShortcuts)
    app.forms.On(kAdvancedWindow, button, kEvClick, [&app, button](const EventArgs&) {
      if (Form* main = app.forms.Find(kDynamicWindow)) app.forms.Fire(*main, button, kEvClick);
    });
}

}  // namespace rv
