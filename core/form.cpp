/*
 * Keeps the live state of one window's controls in a vector built once from its table, with a
 * name-to-slot map that is filled only in the constructor, so Has and IndexOf read it without the
 * lock. The control states themselves are read and written only under the form's mutex. Setters go
 * through Mutate: it checks WorkerMayAct, applies a lambda to the state under the lock, copies the
 * observer pointer and the slot, and calls OnChange only after unlocking, so an observer can read
 * the form back. Getters return copies taken under the lock. Window-wide properties are separate
 * fields, reported with control -1.
 */
#include "core/form.h"

#include "core/line_session.h"

#include <cstdio>
#include <cstdlib>

namespace rv {

Form::Form(const WindowDef& def, WindowHandle handle)
    : def_(def), handle_(handle), windowVisible_(def.designedVisible) {
  controls_.reserve(def.controls.size());
  for (const ControlDef& c : def.controls) {
    ControlState s;
    // Points into the table's storage, as def_ refers to the table itself, so the WindowDef has to
    // outlive the form.
    s.def = &c;
    // A control with a null caption starts with empty text.
    s.text = c.caption ? c.caption : "";
    s.checked = (c.flags & kChecked) != 0;
    s.visible = (c.flags & kHidden) == 0;
    s.textColor = c.textColor;
    s.backColor = c.backColor;
    s.x = c.x;
    s.y = c.y;
    s.w = c.w;
    s.h = c.h;
    if (c.scroll) s.scroll = *c.scroll;
    // The slot is the position before push_back, so index_ and controls_ agree. With a duplicate
    // name, emplace keeps the first slot, and the later control is reachable only by index.
    index_.emplace(c.name, static_cast<int>(controls_.size()));
    controls_.push_back(std::move(s));
  }
}

void Form::SetObserver(FormObserver* observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = observer;
}

FormObserver* Form::Observer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return observer_;
}

bool Form::Has(const std::string& control) const { return index_.count(control) != 0; }

// Unlike At, an unknown name is not fatal here.
int Form::IndexOf(const std::string& control) const {
  auto it = index_.find(control);
  return it == index_.end() ? -1 : it->second;
}

// at() throws std::out_of_range for a bad index instead of reading past the vector.
ControlState Form::Snapshot(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return controls_.at(static_cast<size_t>(index));
}

ControlState Form::SnapshotWithoutText(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const ControlState& s = controls_.at(static_cast<size_t>(index));
  ControlState copy;
  copy.def = s.def;
  // The generation is still copied, so a view can go on to ask TextSince for the text.
  copy.textGeneration = s.textGeneration;
  copy.checked = s.checked;
  copy.enabled = s.enabled;
  copy.visible = s.visible;
  copy.textColor = s.textColor;
  copy.backColor = s.backColor;
  copy.x = s.x;
  copy.y = s.y;
  copy.w = s.w;
  copy.h = s.h;
  copy.rows = s.rows;
  copy.currentRow = s.currentRow;
  copy.scroll = s.scroll;
  copy.tip = s.tip;
  return copy;
}

Form::TextUpdate Form::TextSince(int index, uint64_t shownGeneration, size_t shownLength) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const ControlState& s = controls_.at(static_cast<size_t>(index));
  TextUpdate u;
  u.generation = s.textGeneration;
  u.length = s.text.size();
  // Example: a view showing generation 2 with 10 bytes, while the text is now generation 2 with 15
  // bytes, gets replaced false and the 5-byte tail from offset 10. After a SetText the generation
  // is 3, so the whole text is sent. A text shorter than what is shown cannot extend it, so that
  // case also sends the whole text.
  u.replaced = s.textGeneration != shownGeneration || s.text.size() < shownLength;
  u.text = u.replaced ? s.text : s.text.substr(shownLength);
  return u;
}

// A control name that the tables do not declare is a programming error.
ControlState& Form::At(const std::string& control) {
  // At takes no lock itself. Every caller here already holds mutex_, and calling it without the
  // lock would race with the setters.
  auto it = index_.find(control);
  if (it == index_.end()) {
    std::fprintf(stderr, "window %s has no control %s\n", def_.name, control.c_str());
    std::abort();
  }
  return controls_[static_cast<size_t>(it->second)];
}

const ControlState& Form::At(const std::string& control) const {
  // Reuses the non-const lookup, which only finds and never writes.
  return const_cast<Form*>(this)->At(control);
}

template <typename F>
void Form::Mutate(const std::string& control, Change change, F&& f) {
  // A worker whose run has ended changes nothing anyone can see.
  if (!WorkerMayAct()) return;
  FormObserver* observer;
  int index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ControlState& s = At(control);
    // The lambda runs under the non-recursive mutex, so it must not call back into the form or it
    // deadlocks.
    f(s);
    observer = observer_;
    // Cannot throw: At has just found the same name or aborted.
    index = index_.at(control);
  }
  // The observer pointer was copied under the lock but is called after release, so the observer
  // may take Snapshot or TextSince without deadlock.
  if (observer) observer->OnChange(*this, index, change);
}

void Form::NotifyWindow(Change change) {
  FormObserver* observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observer = observer_;
  }
  if (observer) observer->OnChange(*this, -1, change);
}

// Each generated getter locks, finds the control by name, and returns a copy of one field. Text
// therefore copies the whole string, which is what ReadText avoids.
#define RV_GETTER(Type, Name, field)                        \
  Type Form::Name(const std::string& control) const {       \
    std::lock_guard<std::mutex> lock(mutex_);                \
    return At(control).field;                                \
  }
RV_GETTER(std::string, Text, text)
RV_GETTER(bool, Checked, checked)
RV_GETTER(bool, Enabled, enabled)
RV_GETTER(bool, Visible, visible)
RV_GETTER(uint32_t, TextColor, textColor)
RV_GETTER(uint32_t, BackColor, backColor)
RV_GETTER(int, CurrentRow, currentRow)
RV_GETTER(ScrollDef, Scroll, scroll)
RV_GETTER(std::string, Picture, picture)
RV_GETTER(std::string, Tip, tip)
#undef RV_GETTER

bool Form::ReadText(const std::string& control, const std::function<bool(std::string_view)>& reader) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The view into the text is valid only during the call, and the reader's result is passed
  // through.
  return reader(At(control).text);
}

void Form::SetText(const std::string& control, const std::string& text) {
  Mutate(control, Change::Text, [&](ControlState& s) {
    s.text = text;
    // Only replacement bumps the generation, which tells followers of TextSince to redraw the
    // whole text.
    ++s.textGeneration;
  });
}

void Form::Append(const std::string& control, const std::string& text) {
  // No generation bump. Example: text "ab" at generation 4, shown as 4/2; after Append("cd"),
  // TextSince returns replaced false, text "cd" and length 4.
  Mutate(control, Change::Append, [&](ControlState& s) { s.text += text; });
}

void Form::SetTextAndAppend(const std::string& control, const std::string& text, const std::string& log,
                            const std::string& appended) {
  if (!WorkerMayAct()) return;
  FormObserver* observer;
  int shown, logged;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ControlState& s = At(control);
    s.text = text;
    ++s.textGeneration;
    // Both writes happen inside one lock, and the two notifications follow in order: Text for the
    // control, then Append for the log.
    At(log).text += appended;
    observer = observer_;
    shown = index_.at(control);
    logged = index_.at(log);
  }
  if (observer) {
    observer->OnChange(*this, shown, Change::Text);
    observer->OnChange(*this, logged, Change::Append);
  }
}

void Form::SetChecked(const std::string& control, bool checked) {
  Mutate(control, Change::Checked, [&](ControlState& s) { s.checked = checked; });
}

void Form::SetEnabled(const std::string& control, bool enabled) {
  Mutate(control, Change::Enabled, [&](ControlState& s) { s.enabled = enabled; });
}

void Form::SetVisible(const std::string& control, bool visible) {
  Mutate(control, Change::Visible, [&](ControlState& s) { s.visible = visible; });
}

void Form::SetTextColor(const std::string& control, uint32_t color) {
  Mutate(control, Change::TextColor, [&](ControlState& s) { s.textColor = color; });
}

void Form::SetBackColor(const std::string& control, uint32_t color) {
  Mutate(control, Change::BackColor, [&](ControlState& s) { s.backColor = color; });
}

Form::Rect Form::Geometry(const std::string& control) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const ControlState& s = At(control);
  return {s.x, s.y, s.w, s.h};
}

void Form::SetGeometry(const std::string& control, Rect r) {
  Mutate(control, Change::Geometry, [&](ControlState& s) {
    s.x = r.x;
    s.y = r.y;
    s.w = r.w;
    s.h = r.h;
  });
}

void Form::SetTop(const std::string& control, int top) {
  // Changes only the top edge but reports a full Geometry change.
  Mutate(control, Change::Geometry, [&](ControlState& s) { s.y = top; });
}

int Form::RowCount(const std::string& control) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(At(control).rows.size());
}

void Form::ClearRows(const std::string& control) {
  Mutate(control, Change::Rows, [&](ControlState& s) {
    s.rows.clear();
    // No row is current after a clear.
    s.currentRow = -1;
  });
}

int Form::AddRow(const std::string& control, std::vector<std::string> cells) {
  int row = 0;
  Mutate(control, Change::Rows, [&](ControlState& s) {
    // The row index is taken under the lock, so concurrent AddRow calls get distinct positions.
    // For example, on a list of 3 rows it returns 3. When WorkerMayAct is false the lambda never
    // runs, so it returns 0 and adds nothing.
    row = static_cast<int>(s.rows.size());
    s.rows.push_back(std::move(cells));
  });
  return row;
}

void Form::SetRows(const std::string& control, std::vector<std::vector<std::string>> rows) {
  Mutate(control, Change::Rows, [&](ControlState& s) {
    // Swapping leaves the old rows in the parameter, which is destroyed after Mutate has released
    // the lock.
    s.rows.swap(rows);
    s.currentRow = -1;
  });
}

std::vector<std::vector<std::string>> Form::Rows(const std::string& control) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return At(control).rows;
}

std::optional<std::vector<std::string>> Form::Row(const std::string& control, int row) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const ControlState& s = At(control);
  // An out-of-range row, including -1 for no current row, gives nullopt.
  if (row < 0 || row >= static_cast<int>(s.rows.size())) return std::nullopt;
  return s.rows[static_cast<size_t>(row)];
}

std::string Form::Cell(const std::string& control, int row, int column) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const ControlState& s = At(control);
  if (row < 0 || row >= static_cast<int>(s.rows.size())) return {};
  const auto& cells = s.rows[static_cast<size_t>(row)];
  // An out-of-range row or column gives an empty string, the same as an empty cell.
  if (column < 0 || column >= static_cast<int>(cells.size())) return {};
  return cells[static_cast<size_t>(column)];
}

void Form::SetCurrentRow(const std::string& control, int row) {
  // The row is stored as given; Row and Cell do the bounds checking when it is read.
  Mutate(control, Change::Rows, [&](ControlState& s) { s.currentRow = row; });
}

void Form::SetScroll(const std::string& control, const ScrollDef& scroll) {
  Mutate(control, Change::Scroll, [&](ControlState& s) { s.scroll = scroll; });
}

void Form::SetPicture(const std::string& control, std::string imageBytes) {
  Mutate(control, Change::Picture, [&](ControlState& s) { s.picture = std::move(imageBytes); });
}

void Form::SetTip(const std::string& control, const std::string& text) {
  Mutate(control, Change::Tip, [&](ControlState& s) { s.tip = text; });
}

bool Form::WindowVisible() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return windowVisible_;
}

void Form::SetWindowVisible(bool visible) {
  // The window setters make the same WorkerMayAct check as Mutate, then report with control -1
  // through NotifyWindow.
  if (!WorkerMayAct()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    windowVisible_ = visible;
  }
  NotifyWindow(Change::WindowVisible);
}

int Form::WindowState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return windowState_;
}

void Form::SetWindowState(int state) {
  if (!WorkerMayAct()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    windowState_ = state;
  }
  NotifyWindow(Change::WindowState);
}

bool Form::TopMost() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return topMost_;
}

void Form::SetTopMost(bool on) {
  if (!WorkerMayAct()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    topMost_ = on;
  }
  NotifyWindow(Change::TopMost);
}

std::string Form::WindowTip() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return windowTip_;
}

void Form::SetWindowTip(const std::string& text) {
  if (!WorkerMayAct()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    windowTip_ = text;
  }
  NotifyWindow(Change::Tip);
}

// Radios are grouped by the name of their parent group box; radios with no parent form one group
// at window level. Example: with A checked and B unchecked in one group, selecting B unchecks A
// and checks B, and both are reported. Selecting an already checked radio changes and reports
// nothing.
void Form::SelectRadio(const std::string& control) {
  std::vector<int> changed;
  FormObserver* observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ControlState& chosen = At(control);
    const char* group = chosen.def->parent;
    for (size_t i = 0; i < controls_.size(); ++i) {
      ControlState& s = controls_[i];
      if (s.def->kind != ControlKind::Radio) continue;
      // Group names are compared by content, not by pointer.
      bool sameGroup = (group == nullptr && s.def->parent == nullptr) ||
                       (group && s.def->parent && std::string(group) == s.def->parent);
      if (!sameGroup) continue;
      bool want = (&s == &chosen);
      if (s.checked != want) {
        s.checked = want;
        changed.push_back(static_cast<int>(i));
      }
    }
    observer = observer_;
  }
  if (observer)
    for (int i : changed) observer->OnChange(*this, i, Change::Checked);
}

}  // namespace rv
