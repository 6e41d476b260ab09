#include "app/startup.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

#include "core/controls.h"
#include "app/wiring.h"
#include "supervision/line_ops.h"
#include "ui/menu_actions.h"
#include "ui/window_shell.h"
#include "vpn/connection_title.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

void OnStaticWindowCreated(App& app) {
  Form& w = app.StaticWindow();
  if (auto& attach = app.hooks.attachSkin) attach(app);
  app.state.staticEntrySuffix.Set("1");
  TakeTunnelType(app, Line::Static, TunnelUse::Connect);
  if (app.config.edition == Edition::Static) {
    w.SetWindowVisible(true);
  } else {
    app.forms.Load(ctl::kDynamicWindow, false, nullptr);
    w.SetWindowVisible(false);
  }
}

void OnDynamicWindowCreated(App& app) {
  auto run = [&app](const std::function<void(App&)>& step) {
    if (step) step(app);
  };
  run(app.hooks.attachSkin);
  run(app.hooks.noticePanelStart);
  run(app.hooks.presentDynamicWindow);
  run(app.hooks.settingsLoad);
  app.state.dynamicEntrySuffix.Set("1");
  if (app.hooks.setHotkey && app.DynamicWindow().Checked(ctl::kHotkey)) app.hooks.setHotkey(app, true);
  run(app.hooks.serverListStart);
  run(app.hooks.dynamicTips);
}

// Hang up the current connection and the line's entry by name.
void HangUpLine(App& app, Line line) {
  app.Session(line).EndRun();
  HangUpCurrentConnection(app);
  PumpingWait(app.rt(), 100);
  app.state.Dialer(line)->HangUpEntryByName(EntryName(app.state.EntrySuffix(line).Get()));
  PumpingWait(app.rt(), 100);
}

// Ends the process. The tray icon goes first: the shell would keep showing
// the icon of a program that has ended until the mouse passes over it.
void EndProgram(App& app) {
  RemoveTrayIcon(app);
  app.rt().EndProcess(0);
}

// Runs the settings save on a worker and waits, handling messages, until it
// has finished, rather than trusting a fixed pause to be long enough.
void SaveSettingsAndWait(App& app) {
  auto save = app.hooks.settingsSave;
  if (!save) return;
  auto done = std::make_shared<std::atomic<bool>>(false);
  app.StartWorker([&app, save, done] {
    save(app);
    *done = true;
  });
  PumpingWait(app.rt(), 300);
  for (int waited = 300; !*done && waited < 30000; waited += 50) PumpingWait(app.rt(), 50);
}

}  // namespace

Edition ParseEditionChoice(const std::string& text) {
  std::string t;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "dynamic" ? Edition::Dynamic : Edition::Static;
}

void StartProgram(App& app) {
  WireProgram(app);
  app.forms.On(ctl::kStaticWindow, "", kEvCreated, [&app](const EventArgs&) { OnStaticWindowCreated(app); });
  app.forms.On(ctl::kStaticWindow, "", kEvAboutToBeDestroyed, [&app](const EventArgs&) { StaticLineExit(app); });
  app.forms.On(ctl::kDynamicWindow, "", kEvCreated, [&app](const EventArgs&) { OnDynamicWindowCreated(app); });
  app.forms.On(ctl::kDynamicWindow, "", kEvAboutToBeDestroyed,
               [&app](const EventArgs&) { DynamicLineExitFromCloseBox(app); });
  app.forms.On(ctl::kDynamicWindow, kActExit, kEvClick, [&app](const EventArgs&) { DynamicLineExitFromMenu(app); });
  app.forms.Load(ctl::kStaticWindow, false, nullptr);
}

void StaticLineExit(App& app) {
  HangUpLine(app, Line::Static);
  // Destroying the start window ends the program.
  EndProgram(app);
}

void DynamicLineExitFromMenu(App& app) {
  HangUpLine(app, Line::Dynamic);
  SaveSettingsAndWait(app);
  EndProgram(app);
}

void DynamicLineExitFromCloseBox(App& app) {
  HangUpLine(app, Line::Dynamic);
  if (auto& save = app.hooks.settingsSave) save(app);
  PumpingWait(app.rt(), 100);
  EndProgram(app);
}

}  // namespace rv
