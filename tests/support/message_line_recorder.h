#pragma once
// Records every text the message line 编辑框_接收信息 of one window is given,
// so that a test sees the progress texts that later ones replace. The
// window's observer before it (the view) still hears of every change.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/form.h"

namespace rv::test {

class MessageLineRecorder final : public FormObserver {
 public:
  explicit MessageLineRecorder(Form& form)
      : form_(form), previous_(form.Observer()), index_(form.IndexOf("编辑框_接收信息")) {
    form.SetObserver(this);
  }
  ~MessageLineRecorder() override { form_.SetObserver(previous_); }
  void OnChange(Form& form, int control, Change change) override {
    if (previous_) previous_->OnChange(form, control, change);
    if (control != index_ || change != Change::Text) return;
    std::string text = form.Snapshot(control).text;
    if (onText_) onText_(text);
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(std::move(text));
  }
  // Called with each text as it is shown, on the thread that shows it (set
  // before the program shows any).
  void OnText(std::function<void(const std::string&)> onText) { onText_ = std::move(onText); }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  Form& form_;
  FormObserver* const previous_;
  int index_;
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::function<void(const std::string&)> onText_;
};

}  // namespace rv::test
