#pragma once
// The form model without pixels, for the scenario tests: it records what a
// view is asked to do, and runs modal windows as the real view does, handling
// input until the window is closed. It observes every loaded window as the
// real view does, so that a test can watch every visible change.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/forms.h"
#include "platform/runtime.h"

namespace rv {

class HeadlessView final : public FormView, public FormObserver {
 public:
  explicit HeadlessView(Runtime& runtime) : runtime_(runtime) {}

  void WindowLoaded(Form& form, Form* owner, bool modal) override;
  void WindowDestroyed(Form& form) override;
  void RunModal(Forms& forms, Form& form) override;
  void PopupMenu(Form& form, const std::string& menu) override;
  bool SetTrayIcon(Form& form, std::string_view icon, const std::string& tip) override;
  void RemoveTrayIcon(Form& form) override;
  bool RegisterHotkey(Form& form, int id, uint32_t modifiers, uint32_t key) override;
  void UnregisterHotkey(Form& form, int id) override;
  // FormObserver: any thread.
  void OnChange(Form& form, int control, Change change) override;

  // Every visible action (a control or window changed, a window loaded or
  // destroyed, a menu popped up, the tray icon or a hot key set), reported
  // on the thread that acts. Set before the program starts.
  void WatchActions(std::function<void(const std::string&)> watch) { watch_ = std::move(watch); }

  // "load NAME", "modal NAME", "destroy NAME", "popup NAME MENU",
  // "tray add|modify|remove|refused NAME", "hotkey on|off NAME ID" in order.
  std::vector<std::string> Journal();

  // The notification area as the shell would hold it: one entry per window
  // that has an icon there.
  struct TrayIcon {
    std::string icon;  // the ICO bytes handed over
    std::string tip;
  };
  std::map<std::string, TrayIcon> TrayIcons();

  // The shell takes no icon (none running, or it refuses): SetTrayIcon
  // fails, and an icon already there goes, as when the shell restarts.
  void RefuseTrayIcons(bool refuse);
  // Another program holds this key: registering it fails.
  void HoldKeyElsewhere(uint32_t modifiers, uint32_t key);
  // The user presses a key: when a window registered it, the view reports
  // it as the system would (call on the UI thread). Returns whether a
  // window received it.
  bool PressKey(Forms& forms, uint32_t modifiers, uint32_t key);

 private:
  struct Registration {
    Form* form;  // nullptr: held by another program
    int id;
  };
  using KeyCode = std::pair<uint32_t, uint32_t>;  // modifiers, key
  void Record(std::string line);
  void Acted(const std::string& action) {
    if (watch_) watch_(action);
  }
  Runtime& runtime_;
  std::mutex mutex_;
  std::vector<std::string> journal_;
  std::map<std::string, TrayIcon> tray_;
  bool refuseTray_ = false;
  std::map<KeyCode, Registration> keys_;
  std::function<void(const std::string&)> watch_;
};

}  // namespace rv
