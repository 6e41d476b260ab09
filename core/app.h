#pragma once
// The program's context: the platform it was handed, the session state and
// the loaded windows. Every subsystem takes an App&.
#include <functional>
#include <memory>
#include <string>

#include "core/forms.h"
#include "core/controls.h"
#include "core/session_state.h"
#include "platform/platform.h"

namespace rv {

struct App;
class MidiPlayer;

enum class Edition { Static, Dynamic };

// The provider's web endpoints, one per role (dynamic/provider_endpoints.h).
struct ProviderEndpoints {
  std::string serverList;          // the city-server list
  std::string speedList;           // the bandwidth speed of each city
  std::string switchPage;          // latest version and its download link; switches the web panels
  std::string noticePage;          // the notice panel of DynamicLineWindow
  std::string topUpPage;           // the page of TopUpWindow
  std::string tutorialPage;        // the tutorial's download address
  std::string accountQueryFirst;   // account query: first part, then the user name,
  std::string accountQueryMiddle;  // this part, then the password
};

// Addresses and switches that differ between the real service and the sandbox.
struct Config {
  Edition edition = Edition::Static;
  std::string programDir;  // directory of the running program, no trailing separator
  std::string ipEchoPageA = "http://ip.echo-a.example/";
  std::string ipEchoServiceB = "http://ip.echo-b.example/getip.aspx";
  ProviderEndpoints provider;  // deciphered from the stored strings at start-up
};

// Hooks later subsystems plug into the start-up, the exits and the flows.
struct StartupHooks {
  std::function<void(App&)> attachSkin;            // attach the skin to a new main window
  // DynamicLineWindow's creation runs these in this order (see
  // OnDynamicWindowCreated); a step nobody plugged in is skipped.
  std::function<void(App&)> noticePanelStart;      // worker filling the notice panel
  std::function<void(App&)> presentDynamicWindow;  // banner shown, search list hidden
  std::function<void(App&)> settingsLoad;          // settings file into the controls
  std::function<void(App&)> serverListStart;       // worker loading the server list
  std::function<void(App&)> dynamicTips;           // balloon tips, the last step
  // Saves all settings and reports it in the message line and the results
  // log; runs to completion (the exits wait for it).
  std::function<void(App&)> settingsSave;
  // The dynamic line's check of a newly found address against the logged
  // ones: true when it was a duplicate and has been dealt with (its own line
  // written, a reconnect started), so the address line is not logged.
  std::function<bool(App&, const std::string& address)> duplicateIpFilter;

  // Dynamic-line facilities that one piece offers and others call.
  std::function<void(App&)> dynamicConnect;          // the dynamic connect, on the UI thread
  std::function<void(App&)> accountExpiryQuery;      // start the account expiry query worker
  std::function<void(App&)> hideToTray;              // hide DynamicLineWindow to the tray
  std::function<void(App&, bool on)> setAlwaysOnTop; // the main window always on top, or not
  std::function<void(App&, bool on)> setHotkey;      // register F1 (true) or remove it (false)
};

struct App {
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Platform platform;
  Config config;
  SessionState state;
  Forms forms;
  StartupHooks hooks;
  std::unique_ptr<DialupKit> staticDialer, dynamicDialer;
  std::unique_ptr<AdapterToolkit> adapterToolkit;
  std::shared_ptr<MidiPlayer> alarm;  // the alarm tune's player, made by the supervision's wiring

  Runtime& rt() { return *platform.runtime; }
  Form& StaticWindow() { return forms.Get(ctl::kStaticWindow); }
  Form& DynamicWindow() { return forms.Get(ctl::kDynamicWindow); }
  Form& Window(Line line) { return line == Line::Static ? StaticWindow() : DynamicWindow(); }
  // Started workers are detached and never joined. A worker started by a
  // worker of a line carries its ticket; one whose ticket has ended starts
  // nothing.
  void StartWorker(std::function<void()> routine) { StartInheritingWorker(rt(), std::move(routine)); }
  LineSession& Session(Line line) { return state.Session(line); }
};

}  // namespace rv
