/*
 * Records each message box a caller shows and answers it with the scripted result. It lists
 * top-level windows as the foreign windows a test added, followed by one entry per loaded form,
 * all under the process id the class reports as its own.
 */
#include "backends/sim/sim_dialogs.h"

#include "core/forms.h"

namespace rv::sim {

int SimDialogs::ShowMessageBox(WindowHandle owner, const std::string& text,
                               const std::string& title, uint32_t style) {
  if (watch_) watch_("message box " + title + ": " + text);
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.push_back({owner, text, title, style});
  // The answer is 1 unless SetAnswer changed it, so every box gets the same reply until a test
  // scripts another.
  return answer_;
}

std::vector<WindowInfo> SimDialogs::EnumTopLevelWindows() {
  std::vector<WindowInfo> out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    out = foreign_;
  }
  // Forms are read outside the lock, so each form's title and visibility are taken as they stand
  // at the moment of the call.
  for (Form* f : forms_.Loaded())
    out.push_back({f->handle(), kProcessId, 1, f->def().title, "RovantaWindow", f->WindowVisible()});
  return out;
}

std::vector<ShownBox> SimDialogs::Boxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

void SimDialogs::AddForeignWindow(const WindowInfo& w) {
  std::lock_guard<std::mutex> lock(mutex_);
  foreign_.push_back(w);
}

}  // namespace rv::sim
