/*
 * Owns the loaded forms, a handler table keyed by window, control and event, per-form block counts
 * for modal runs, and the hot key table, all under one mutex. An optional view (view_) is told
 * when forms load, close or register hot keys. Each User* entry point ignores blocked forms,
 * applies the input to the Form, then calls Fire. Fire copies the handler out under the lock and
 * runs it unlocked, so handlers may load, destroy or wire windows again. Destroyed forms are moved
 * to closed_ rather than deleted.
 */
#include "core/forms.h"

#include <cstdio>
#include <cstdlib>

namespace rv {

Form* Forms::Load(const std::string& window, bool modal, Form* owner) {
  const WindowDef* def = FindWindowDef(window.c_str());
  if (!def) {
    std::fprintf(stderr, "no window named %s\n", window.c_str());
    std::abort();
  }
  // Loading an open window only shows it and restores state 1 (normal), returning the same form
  // without firing Created again.
  if (Form* open = Find(window)) {
    open->SetWindowVisible(true);
    open->SetWindowState(1);
    return open;
  }
  Form* form;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_.push_back(std::make_unique<Form>(*def, nextHandle_));
    // Handles advance by 0x10 per loaded form, so no two forms of one Forms share a handle.
    nextHandle_ += 0x10;
    form = loaded_.back().get();
  }
  // The view learns of the window before the Created handlers run.
  if (view_) view_->WindowLoaded(*form, owner, modal);
  Fire(*form, "", kEvCreated);
  // The modal run starts only if the form is still loaded after its Created handlers, which may
  // have destroyed it. Blocks are counted, so a form under two nested modal windows stays blocked
  // until both end.
  if (modal && view_ && Find(window) == form) {
    std::vector<Form*> others = Loaded();
    std::erase(others, form);
    Block(others, +1);
    view_->RunModal(*this, *form);
    Block(others, -1);
  }
  return form;
}

void Forms::Destroy(Form& form) {
  // Fires while the form is still loaded and readable; this happens even when the form turns out
  // to be gone already.
  Fire(form, "", kEvAboutToBeDestroyed);
  std::unique_ptr<Form> owned;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
      if (it->get() == &form) {
        owned = std::move(*it);
        loaded_.erase(it);
        break;
      }
    }
  }
  if (!owned) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Hot keys of the form leave the table; the view's UnregisterHotkey is not called here.
    std::erase_if(hotkeys_, [&](const auto& entry) { return entry.second.form == &form; });
  }
  if (view_) view_->WindowDestroyed(form);
  // Detaches the observer so no view hears of later changes.
  form.SetObserver(nullptr);
  std::lock_guard<std::mutex> lock(mutex_);
  closed_.push_back(std::move(owned));
}

Form* Forms::Find(const std::string& window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& f : loaded_)
    if (window == f->name()) return f.get();
  return nullptr;
}

Form& Forms::Get(const std::string& window) const {
  Form* f = Find(window);
  if (!f) {
    std::fprintf(stderr, "window %s is not loaded\n", window.c_str());
    std::abort();
  }
  return *f;
}

std::vector<Form*> Forms::Loaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Form*> out;
  for (auto& f : loaded_) out.push_back(f.get());
  return out;
}

namespace {

bool MenuDeclares(std::span<const MenuItemDef> items, const std::string& action) {
  for (const MenuItemDef& item : items) {
    // A null caption ends the list. Submenus are searched recursively, so a nested item's action
    // counts too.
    if (!item.caption) break;
    if (item.action && action == item.action) return true;
    if (MenuDeclares(item.items, action)) return true;
  }
  return false;
}

}  // namespace

bool WindowDeclares(const WindowDef& def, const std::string& control) {
  // An empty name means the window itself.
  if (control.empty()) return true;  // the window itself
  for (const ControlDef& c : def.controls)
    if (control == c.name) return true;
  return MenuDeclares(def.menu, control);
}

namespace {

Handler Chained(Handler first, Handler second) {
  // Both handlers are captured by value and run in order on the same arguments.
  return [first = std::move(first), second = std::move(second)](const EventArgs& e) {
    first(e);
    second(e);
  };
}

}  // namespace

void Forms::On(const std::string& window, const std::string& control, Event event, Handler handler,
               Plug plug) {
  // A handler for a name no table declares could never run: stop at the
  // wiring, where every test sees it, instead of leaving a silent button.
  const WindowDef* def = FindWindowDef(window.c_str());
  if (!def || !WindowDeclares(*def, control)) {
    std::fprintf(stderr, "no control or menu action %s in window %s\n", control.c_str(), window.c_str());
    std::abort();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // operator[] inserts an empty Handler for a new key, so !plugged also covers the first
  // registration.
  Handler& plugged = handlers_[Key{window, control, event}];
  // Replace overwrites whatever is there, and any plug fills an empty slot.
  if (!plugged || plug == Plug::Replace) {
    plugged = std::move(handler);
    return;
  }
  switch (plug) {
    case Plug::ChainAfter: plugged = Chained(std::move(plugged), std::move(handler)); return;
    case Plug::ChainBefore: plugged = Chained(std::move(handler), std::move(plugged)); return;
    default: break;
  }
  // Two owners of one event: the later would silently drop the earlier.
  std::fprintf(stderr, "event %u of %s in window %s has a handler already; say that it chains\n",
               static_cast<unsigned>(event), control.empty() ? "the window" : control.c_str(), window.c_str());
  std::abort();
}

Handler Forms::FindHandler(const std::string& window, const std::string& control,
                           Event event) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handlers_.find(Key{window, control, event});
  // Returns a copy, so callers run it outside the lock.
  return it == handlers_.end() ? Handler{} : it->second;
}

bool Forms::HasHandler(const std::string& window, const std::string& control, Event event) const {
  return static_cast<bool>(FindHandler(window, control, event));
}

void Forms::Block(const std::vector<Form*>& forms, int delta) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Form* f : forms)
    if ((blocked_[f] += delta) <= 0) blocked_.erase(f);
}

bool Forms::IsBlocked(const Form& form) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocked_.count(&form) != 0;
}

bool Forms::Fire(Form& form, const std::string& control, Event event, int arg) {
  Handler h = FindHandler(form.name(), control, event);
  if (!h) return false;
  // The handler runs on the caller's thread after the lock has been released.
  h(EventArgs{&form, control, event, arg});
  return true;
}

void Forms::UserClick(Form& form, const std::string& control) {
  if (IsBlocked(form)) return;
  int i = form.IndexOf(control);
  if (i >= 0) {
    // Clicks on disabled controls are dropped. Check boxes toggle and radios select before Click
    // fires, so handlers read the new state. Names that are not controls, such as menu actions,
    // skip this and only fire.
    ControlState s = form.Snapshot(i);
    if (!s.enabled) return;
    if (s.def->kind == ControlKind::CheckBox) form.SetChecked(control, !s.checked);
    if (s.def->kind == ControlKind::Radio) form.SelectRadio(control);
  }
  Fire(form, control, kEvClick);
}

void Forms::UserMouseDown(Form& form, const std::string& control) {
  if (IsBlocked(form)) return;
  Fire(form, control, kEvLeftButtonDown);
}

void Forms::UserType(Form& form, const std::string& control, const std::string& text) {
  if (IsBlocked(form)) return;
  form.SetText(control, text);
  Fire(form, control, kEvContentChanged);
}

void Forms::UserSelectRow(Form& form, const std::string& control, int row) {
  if (IsBlocked(form)) return;
  form.SetCurrentRow(control, row);
  Fire(form, control, kEvRowChanged, row);
}

void Forms::UserDoubleClickRow(Form& form, const std::string& control, int row) {
  if (IsBlocked(form)) return;
  form.SetCurrentRow(control, row);
  Fire(form, control, kEvRowDoubleClicked, row);
}

void Forms::UserScroll(Form& form, const std::string& control, int position) {
  if (IsBlocked(form)) return;
  ScrollDef s = form.Scroll(control);
  // Example: with a range of 0..100, a position of 150 is stored as 100, and the handler receives
  // 100.
  if (position < s.minimum) position = s.minimum;
  if (position > s.maximum) position = s.maximum;
  s.position = position;
  form.SetScroll(control, s);
  Fire(form, control, kEvScrollChanged, position);
}

void Forms::UserLeave(Form& form, const std::string& control) {
  if (IsBlocked(form)) return;
  Fire(form, control, kEvLostFocus);
}

void Forms::UserMenu(Form& form, const std::string& action) {
  if (IsBlocked(form)) return;
  Fire(form, action, kEvClick);
}

// Tray events ignore blocking and go to the window itself.
void Forms::UserTray(Form& form, int kind) { Fire(form, "", kEvTray, kind); }

bool Forms::UserHotkey(Form& form, int id) {
  std::string control;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hotkeys_.find(id);
    // An unknown id, or one registered for another form, is refused with false; blocking is not
    // checked.
    if (it == hotkeys_.end() || it->second.form != &form) return false;
    control = it->second.control;
  }
  Fire(form, control, kEvClick);
  return true;
}

int Forms::RegisterHotkey(Form& form, const std::string& control, uint32_t modifiers, uint32_t key) {
  // Identifiers of a program's own hot keys lie in 1..0xBFFF; the next free
  // one after the last issued, so an id just removed is not reused at once.
  constexpr int kLastId = 0xBFFF;
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With all 0xBFFF ids taken, there is no free id, and 0 signals failure.
    if (hotkeys_.size() >= static_cast<size_t>(kLastId)) return 0;
    id = lastHotkeyId_;
    // Wraps from the last id back to 1: after 0xBFFF, 0xBFFF % 0xBFFF + 1 = 1. Taken ids are
    // skipped, so after 5, with 6 in use, it gives 7.
    do id = id % kLastId + 1;
    while (hotkeys_.count(id));
    lastHotkeyId_ = id;
    // The entry is reserved before the view is asked, outside the lock. If there is no view or it
    // refuses, the entry is removed and 0 returned.
    hotkeys_[id] = Hotkey{&form, control};
  }
  if (view_ && view_->RegisterHotkey(form, id, modifiers, key)) return id;
  std::lock_guard<std::mutex> lock(mutex_);
  hotkeys_.erase(id);
  return 0;
}

void Forms::UnregisterHotkey(Form& form, int id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hotkeys_.find(id);
    // Only the form that owns the id can remove it.
    if (it == hotkeys_.end() || it->second.form != &form) return;
    hotkeys_.erase(it);
  }
  if (view_) view_->UnregisterHotkey(form, id);
}

}  // namespace rv
