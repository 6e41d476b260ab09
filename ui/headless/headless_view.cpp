#include "ui/headless/headless_view.h"

namespace rv {

void HeadlessView::Record(std::string line) {
  Acted(line);
  std::lock_guard<std::mutex> lock(mutex_);
  journal_.push_back(std::move(line));
}

void HeadlessView::WindowLoaded(Form& form, Form*, bool modal) {
  form.SetObserver(this);
  Record(std::string(modal ? "modal " : "load ") + form.name());
}

void HeadlessView::OnChange(Form& form, int control, Change change) {
  if (!watch_) return;
  const std::span<const ControlDef> controls = form.def().controls;
  const char* name = control >= 0 && static_cast<size_t>(control) < controls.size()
                         ? controls[static_cast<size_t>(control)].name
                         : "(window)";
  Acted(std::string("write ") + form.name() + "." + name + " (change " +
        std::to_string(static_cast<int>(change)) + ")");
}

void HeadlessView::WindowDestroyed(Form& form) {
  Acted(std::string("destroy ") + form.name());
  std::lock_guard<std::mutex> lock(mutex_);
  journal_.push_back(std::string("destroy ") + form.name());
  // A destroyed window's hot keys and tray icon go with it.
  std::erase_if(keys_, [&](const auto& entry) { return entry.second.form == &form; });
  if (tray_.erase(form.name())) journal_.push_back(std::string("tray remove ") + form.name());
}

void HeadlessView::RunModal(Forms& forms, Form& form) {
  auto stillOpen = [&] {
    for (Form* f : forms.Loaded())
      if (f == &form) return true;
    return false;
  };
  while (stillOpen()) runtime_.Pause(50);
}

void HeadlessView::PopupMenu(Form& form, const std::string& menu) {
  Record(std::string("popup ") + form.name() + " " + menu);
}

bool HeadlessView::SetTrayIcon(Form& form, std::string_view icon, const std::string& tip) {
  Acted(std::string("tray icon ") + form.name());
  std::lock_guard<std::mutex> lock(mutex_);
  if (refuseTray_) {
    journal_.push_back(std::string("tray refused ") + form.name());
    return false;
  }
  const bool present = tray_.count(form.name()) != 0;
  tray_[form.name()] = TrayIcon{std::string(icon), tip};
  journal_.push_back(std::string(present ? "tray modify " : "tray add ") + form.name());
  return true;
}

void HeadlessView::RemoveTrayIcon(Form& form) {
  Acted(std::string("tray remove ") + form.name());
  std::lock_guard<std::mutex> lock(mutex_);
  if (tray_.erase(form.name())) journal_.push_back(std::string("tray remove ") + form.name());
}

void HeadlessView::RefuseTrayIcons(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseTray_ = refuse;
  if (refuse) tray_.clear();
}

std::map<std::string, HeadlessView::TrayIcon> HeadlessView::TrayIcons() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tray_;
}

bool HeadlessView::RegisterHotkey(Form& form, int id, uint32_t modifiers, uint32_t key) {
  Acted(std::string("hotkey on ") + form.name());
  std::lock_guard<std::mutex> lock(mutex_);
  // As the system does: a key combination serves one registration at a time.
  if (!keys_.emplace(KeyCode{modifiers, key}, Registration{&form, id}).second) return false;
  journal_.push_back(std::string("hotkey on ") + form.name() + " " + std::to_string(id));
  return true;
}

void HeadlessView::UnregisterHotkey(Form& form, int id) {
  Acted(std::string("hotkey off ") + form.name());
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    if (it->second.form == &form && it->second.id == id) {
      keys_.erase(it);
      journal_.push_back(std::string("hotkey off ") + form.name() + " " + std::to_string(id));
      return;
    }
  }
}

void HeadlessView::HoldKeyElsewhere(uint32_t modifiers, uint32_t key) {
  std::lock_guard<std::mutex> lock(mutex_);
  keys_[KeyCode{modifiers, key}] = Registration{nullptr, 0};
}

bool HeadlessView::PressKey(Forms& forms, uint32_t modifiers, uint32_t key) {
  Registration r{};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = keys_.find(KeyCode{modifiers, key});
    if (it == keys_.end() || !it->second.form) return false;
    r = it->second;
  }
  return forms.UserHotkey(*r.form, r.id);
}

std::vector<std::string> HeadlessView::Journal() {
  std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

}  // namespace rv
