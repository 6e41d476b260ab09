#pragma once
// The loaded windows, the view that renders them, and the event wiring:
// handlers are plugged in by window, control and event, and the view reports
// user input through UserClick and friends, which apply the control's own
// reaction (a check box toggles) before the handler runs.
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <string_view>
#include <string>
#include <vector>

#include "core/form.h"

namespace rv {

class Forms;

// Whether the window's table declares `control` as a control or a menu
// action; the empty name stands for the window itself.
bool WindowDeclares(const WindowDef& def, const std::string& control);

class FormView {
 public:
  virtual ~FormView() = default;
  virtual void WindowLoaded(Form& form, Form* owner, bool modal) = 0;
  virtual void WindowDestroyed(Form& form) = 0;
  // Blocks the caller, handling input, until `form` is destroyed.
  virtual void RunModal(Forms& forms, Form& form) = 0;
  // Pops up the hidden menu `menu` of the window at the cursor.
  virtual void PopupMenu(Form& form, const std::string& menu) = 0;

  // The window's one icon in the notification area: added the first time,
  // modified after (never a second icon). `icon` is an ICO file's bytes.
  // Returns whether the shell took it.
  virtual bool SetTrayIcon(Form& /*form*/, std::string_view /*icon*/, const std::string& /*tip*/) {
    return false;
  }
  virtual void RemoveTrayIcon(Form& /*form*/) {}
  // A system-wide hot key delivered to the window under `id`; false when the
  // system refuses it (another program holds the key).
  virtual bool RegisterHotkey(Form& /*form*/, int /*id*/, uint32_t /*modifiers*/, uint32_t /*key*/) {
    return false;
  }
  virtual void UnregisterHotkey(Form& /*form*/, int /*id*/) {}
};

struct EventArgs {
  Form* form = nullptr;
  std::string control;  // empty for window events; a menu action for menu items
  Event event = kEvClick;
  int arg = 0;  // row, scroll position, tray event kind
};

// Kinds of a window's tray event (EventArgs::arg).
enum TrayEvent : int {
  kTrayLeftUp = 1,       // left button released over the icon
  kTrayDoubleClick = 2,  // left double click
  kTrayMenuKey = 3,      // right button released, or the context-menu key
};

// Virtual key and modifier bits of hot keys.
constexpr uint32_t kKeyF1 = 112;

using Handler = std::function<void(const EventArgs&)>;

// How Forms::On plugs a handler in. An event has one handler unless the
// wiring says that it chains: a second plain On is a wiring mistake (two
// subsystems each believing they own the event), refused as an unknown
// name is.
enum class Plug {
  Alone,        // the event's first handler
  ChainAfter,   // runs after the handler plugged before it, if any
  ChainBefore,  // runs before the handler plugged before it, if any
  Replace,      // takes the place of the handler plugged before (a test's stand-in)
};

class Forms {
 public:
  Forms() = default;
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  void SetView(FormView* view) { view_ = view; }
  FormView* view() const { return view_; }

  // Loads a window. A secondary window that is already open is brought
  // forward (made visible and restored) instead of opening a second one.
  // Modal loads return when the window is destroyed.
  Form* Load(const std::string& window, bool modal = false, Form* owner = nullptr);
  // Raises about-to-be-destroyed, then removes the window. The Form object
  // stays valid (unlisted) so that a late worker write lands nowhere harmful.
  void Destroy(Form& form);

  Form* Find(const std::string& window) const;
  Form& Get(const std::string& window) const;  // aborts when not loaded
  std::vector<Form*> Loaded() const;

  // Event wiring. control empty = the window itself; otherwise a control or a
  // menu action the window's table declares (any other name aborts, and so
  // does a second handler plugged Alone).
  void On(const std::string& window, const std::string& control, Event event, Handler handler,
          Plug plug = Plug::Alone);
  // Runs the handler if one is plugged in; returns whether one ran.
  bool Fire(Form& form, const std::string& control, Event event, int arg = 0);
  bool HasHandler(const std::string& window, const std::string& control, Event event) const;

  // While a modal window runs, the windows that were open when it was loaded
  // take no user input; windows loaded from the modal one do.
  bool IsBlocked(const Form& form) const;

  // User input as the view reports it (on the UI thread).
  void UserClick(Form& form, const std::string& control);
  void UserMouseDown(Form& form, const std::string& control);
  void UserType(Form& form, const std::string& control, const std::string& text);
  void UserLeave(Form& form, const std::string& control);
  void UserSelectRow(Form& form, const std::string& control, int row);
  void UserDoubleClickRow(Form& form, const std::string& control, int row);
  void UserScroll(Form& form, const std::string& control, int position);
  void UserMenu(Form& form, const std::string& action);
  // The tray icon's mouse or key event (TrayEvent); raised even while a
  // modal window runs, as the icon is outside every window.
  void UserTray(Form& form, int kind);
  // A hot key arrived with `id`: raises the click of the control it was
  // registered for, when this window issued that id; returns whether it did.
  bool UserHotkey(Form& form, int id);

  // Hot keys. Each registration gets a new identifier (0 when the view or
  // the system refuses it); the key's press raises `control`'s click.
  int RegisterHotkey(Form& form, const std::string& control, uint32_t modifiers, uint32_t key);
  // Removes a registration of this window; an unknown id (0 included) does nothing.
  void UnregisterHotkey(Form& form, int id);

 private:
  using Key = std::tuple<std::string, std::string, uint32_t>;
  Handler FindHandler(const std::string& window, const std::string& control, Event event) const;
  void Block(const std::vector<Form*>& forms, int delta);

  FormView* view_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Form>> loaded_;
  std::vector<std::unique_ptr<Form>> closed_;
  std::map<Key, Handler> handlers_;
  std::map<const Form*, int> blocked_;  // form -> number of modal windows blocking it
  struct Hotkey {
    const Form* form;
    std::string control;
  };
  std::map<int, Hotkey> hotkeys_;  // by identifier
  int lastHotkeyId_ = 0;
  WindowHandle nextHandle_ = 0x10010;
};

}  // namespace rv
