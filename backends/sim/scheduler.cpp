/*
 * Runs every simulated thread as a real thread that waits on its own condition variable until the
 * scheduler makes it current, so only that thread, or the test driver when none is current, runs.
 * A thread gives up its turn by blocking on a wake-up time, an event or queued UI input;
 * PickLocked then picks the runnable thread with the lowest sequence number, renewed at each
 * block, and moves virtual time to the earliest wake-up only when none can run. The driver hands
 * out turns through RunStep and gets the turn back when no chosen thread remains.
 */
#include "backends/sim/scheduler.h"

#include <limits>
#include <utility>

namespace rv::sim {

namespace {
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
// Each thread's own task and scheduler, so Self gives nullptr on the test driver and on threads of
// any other scheduler.
thread_local void* tlsTask = nullptr;
thread_local void* tlsOwner = nullptr;
}  // namespace

class Scheduler::Event final : public WakeEvent {
 public:
  explicit Event(Scheduler& owner) : owner_(owner) {}
  // Only marks the event under the scheduler's lock; no thread is woken here, and the waiter
  // becomes runnable the next time a turn is handed on.
  void Set() override {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    set = true;
  }
  bool set = false;  // under the scheduler's lock

 private:
  Scheduler& owner_;
};

struct Scheduler::Task {
  std::function<void()> routine;
  Event* waitingOn = nullptr;  // the event that also ends its wait
  std::thread thread;
  std::condition_variable cv;
  int64_t wakeAt = 0;
  // Lower is chosen first; renewed each time the task blocks, so the task that blocked earliest
  // goes first.
  uint64_t seq = 0;
  bool wantsEvents = false;
  bool isUi = false;
  bool isService = false;
  bool started = false;
  bool done = false;
};

Scheduler::Scheduler(LocalTime start) : start_(start) {}

Scheduler::~Scheduler() { Shutdown(); }

Scheduler::Task* Scheduler::Self() {
  return tlsOwner == this ? static_cast<Task*>(tlsTask) : nullptr;
}

Scheduler::Task* Scheduler::NewTask(std::function<void()> routine, bool isUi, bool isService) {
  auto task = std::make_unique<Task>();
  Task* t = task.get();
  t->routine = std::move(routine);
  t->isUi = isUi;
  t->isService = isService;
  // A new task is due at once, so it can run at the next hand-over, behind tasks with lower
  // numbers.
  t->wakeAt = now_;
  t->seq = ++seq_;
  tasks_.push_back(std::move(task));
  t->thread = std::thread([this, t] { TaskMain(t); });
  return t;
}

void Scheduler::TaskMain(Task* t) {
  tlsTask = t;
  tlsOwner = this;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The routine waits for its first turn; if the scheduler aborts first, the routine is skipped.
    t->cv.wait(lock, [&] { return current_ == t || aborting_; });
    t->started = true;
  }
  if (!aborting_) {
    try {
      t->routine();
    } catch (const TaskAbort&) {
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  t->done = true;
  t->routine = nullptr;
  // A thread that ends while holding the turn passes it on, or back to the driver, as a blocking
  // thread does.
  if (current_ == t) {
    Task* next = PickLocked(stopBeforeAdvance_);
    current_ = next;
    if (next)
      next->cv.notify_one();
    else
      driverCv_.notify_one();
  }
}

bool Scheduler::Runnable(const Task* t) const {
  if (t->done) return false;
  if (t->wakeAt <= now_) return true;
  // A set event makes its waiter runnable before its wake-up time, and a UI wait is ended by any
  // queued input.
  if (t->waitingOn && t->waitingOn->set) return true;
  return t->wantsEvents && !uiQueue_.empty();
}

// Chooses who runs next: the runnable thread that has waited longest; when
// none can run, virtual time moves to the earliest wake-up within the limit.
// nullptr hands the turn back to the test driver.
Scheduler::Task* Scheduler::PickLocked(bool stopBeforeAdvance) {
  if (aborting_) return nullptr;
  if (turnHook_) turnHook_(now_);
  for (;;) {
    Task* best = nullptr;
    for (auto& up : tasks_) {
      Task* t = up.get();
      if (!Runnable(t)) continue;
      if (!best || t->seq < best->seq) best = t;
    }
    if (best) return best;
    int64_t next = kNever;
    for (auto& up : tasks_)
      if (!up->done && up->wakeAt < next) next = up->wakeAt;
    // Time never moves beyond the driver's limit, nor at all when the driver asked to stop first;
    // then the driver takes the turn.
    if (next == kNever || next > limit_ || stopBeforeAdvance) return nullptr;
    AdvanceLocked(next);
  }
}

void Scheduler::AdvanceLocked(int64_t to) {
  if (to <= now_) return;
  now_ = to;
  if (turnHook_) turnHook_(now_);
}

void Scheduler::YieldLocked(std::unique_lock<std::mutex>& lock, Task* self) {
  Task* next = PickLocked(stopBeforeAdvance_);
  // When the blocking thread is itself the first choice, it keeps running without waiting.
  if (next == self) return;
  current_ = next;
  if (next)
    next->cv.notify_one();
  else
    driverCv_.notify_one();
  self->cv.wait(lock, [&] { return current_ == self || aborting_; });
  if (aborting_) throw TaskAbort{};
}

void Scheduler::BlockLocked(std::unique_lock<std::mutex>& lock, Task* self, int64_t wakeAt,
                            bool wantsEvents, Event* wake) {
  self->wakeAt = wakeAt;
  self->wantsEvents = wantsEvents;
  self->waitingOn = wake;
  // A fresh number puts the thread behind every thread already waiting.
  self->seq = ++seq_;
  try {
    YieldLocked(lock, self);
  } catch (const TaskAbort&) {
    // The event may be gone once the thread has unwound.
    self->waitingOn = nullptr;
    throw;
  }
  self->wantsEvents = false;
  self->waitingOn = nullptr;
}

bool Scheduler::RunQueuedInputLocked(std::unique_lock<std::mutex>& lock) {
  if (uiQueue_.empty()) return false;
  auto action = std::move(uiQueue_.front());
  uiQueue_.pop_front();
  // The input runs without the lock, so it can post input, start threads or pause in turn.
  lock.unlock();
  action();
  lock.lock();
  return true;
}

void Scheduler::StartWorker(std::function<void()> routine) {
  std::lock_guard<std::mutex> lock(mutex_);
  // After an abort, a new worker is dropped without ever running.
  if (aborting_) return;
  NewTask(std::move(routine), false, false);
}

void Scheduler::StartService(std::function<void()> routine) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (aborting_) return;
  NewTask(std::move(routine), false, true);
}

void Scheduler::At(int64_t delayMs, std::function<void()> action) {
  StartService([this, delayMs, action = std::move(action)] {
    if (delayMs > 0) Pause(delayMs);
    action();
  });
}

void Scheduler::StartUi(std::function<void()> startup) {
  std::lock_guard<std::mutex> lock(mutex_);
  ui_ = NewTask(
      [this, startup = std::move(startup)] {
        startup();
        Task* self = Self();
        for (;;) {
          std::function<void()> action;
          {
            std::unique_lock<std::mutex> lock(mutex_);
            while (uiQueue_.empty()) BlockLocked(lock, self, kNever, true);
            action = std::move(uiQueue_.front());
            uiQueue_.pop_front();
          }
          action();
        }
      },
      true, false);
}

void Scheduler::PostUi(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  uiQueue_.push_back(std::move(action));
}

bool Scheduler::OnUiThread() { return Self() != nullptr && Self() == ui_; }

bool Scheduler::Pause(int64_t ms) {
  Task* self = Self();
  if (!self) {  // the test driver pausing: let the simulated threads run meanwhile
    RunFor(ms < 0 ? 0 : ms);
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (aborting_) throw TaskAbort{};
  // A negative pause counts as zero, which still hands the turn to every other runnable thread
  // first.
  const int64_t wakeAt = now_ + (ms < 0 ? 0 : ms);
  if (!self->isUi) {
    BlockLocked(lock, self, wakeAt, false);
    return true;
  }
  // The UI thread keeps handling input while it waits, as a message pump does.
  for (;;) {
    if (RunQueuedInputLocked(lock)) continue;
    BlockLocked(lock, self, wakeAt, true);
    // Input that arrives during the wait is handled and the wait goes on; the pause ends only once
    // its time has come and no input is queued.
    if (now_ >= wakeAt && uiQueue_.empty()) return true;
  }
}

std::unique_ptr<WakeEvent> Scheduler::NewWakeEvent() { return std::make_unique<Event>(*this); }

bool Scheduler::PauseOrWake(WakeEvent& wake, int64_t ms) {
  Task* self = Self();
  auto& event = static_cast<Event&>(wake);
  if (!self) {  // the test driver: the time passes, then the event is looked at
    Pause(ms);
    std::lock_guard<std::mutex> lock(mutex_);
    // A setting is consumed: the event is cleared whenever it is reported.
    return std::exchange(event.set, false);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (aborting_) throw TaskAbort{};
  const int64_t wakeAt = now_ + (ms < 0 ? 0 : ms);
  for (;;) {
    if (self->isUi && RunQueuedInputLocked(lock)) continue;
    if (event.set) {
      event.set = false;
      return true;
    }
    BlockLocked(lock, self, wakeAt, self->isUi, &event);
    if (event.set) {
      event.set = false;
      return true;
    }
    // False only on timeout; a set event wins even when the time has run out too.
    if (now_ >= wakeAt && !(self->isUi && !uiQueue_.empty())) return false;
  }
}

int64_t Scheduler::NowMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

LocalTime Scheduler::LocalNow() {
  int64_t seconds;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seconds = now_ / 1000;
  }
  LocalTime t = start_;
  // Example: a start of 14:00:00 plus 36,000,000 ms adds 36,000 s, total 86,400, so the day moves
  // on and the time is 00:00:00.
  int64_t total = t.hour * 3600 + t.minute * 60 + t.second + seconds;
  t.day += static_cast<int>(total / 86400);  // scenarios stay within a month
  total %= 86400;
  t.hour = static_cast<int>(total / 3600);
  t.minute = static_cast<int>(total / 60 % 60);
  t.second = static_cast<int>(total % 60);
  return t;
}

void Scheduler::EndProcess(int code) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first exit code stays; later calls only repeat the abort.
    if (!ended_) {
      ended_ = true;
      exitCode_ = code;
    }
    aborting_ = true;
    for (auto& t : tasks_) t->cv.notify_one();
    driverCv_.notify_one();
  }
  // A simulated thread that ends the process unwinds at once; the driver returns normally.
  if (Self()) throw TaskAbort{};
}

bool Scheduler::RunStep(int64_t limit, bool stopBeforeAdvance) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (aborting_) return false;
  limit_ = limit;
  stopBeforeAdvance_ = stopBeforeAdvance;
  Task* next = PickLocked(stopBeforeAdvance);
  if (!next) return false;
  current_ = next;
  next->cv.notify_one();
  // The driver sleeps until the chosen thread, or those it hands on to, give the turn back.
  driverCv_.wait(lock, [&] { return current_ == nullptr || aborting_; });
  current_ = nullptr;
  // Threads that have ended leave the list, so that a long run (every dial
  // and every timed action is a thread) keeps the choice of the next thread cheap.
  std::vector<std::unique_ptr<Task>> ended;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if ((*it)->done && it->get() != ui_) {
      ended.push_back(std::move(*it));
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
  lock.unlock();
  for (auto& t : ended)
    if (t->thread.joinable()) t->thread.join();
  return true;
}

void Scheduler::RunFor(int64_t ms) {
  int64_t limit;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    limit = now_ + ms;
  }
  while (RunStep(limit, false)) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Time reaches the limit even when no thread was due then.
  AdvanceLocked(limit);
}

bool Scheduler::RunUntil(const std::function<bool()>& pred, int64_t maxMs) {
  int64_t limit;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    limit = now_ + maxMs;
  }
  for (;;) {
    // Stopping before each advance lets pred be checked at every point of virtual time at which a
    // thread wakes.
    while (RunStep(limit, true)) {
      if (pred()) return true;
    }
    if (pred()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (aborting_) return false;
    // Nothing can run now: advance to the next wake-up (or the limit).
    int64_t next = kNever;
    for (auto& up : tasks_)
      if (!up->done && up->wakeAt > now_ && up->wakeAt < next) next = up->wakeAt;
    if (next > limit) {
      AdvanceLocked(limit);
      return false;
    }
    AdvanceLocked(next);
  }
}

void Scheduler::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aborting_ = true;
    for (auto& t : tasks_) t->cv.notify_one();
  }
  // Threads may start further threads while unwinding; join until none is left.
  for (size_t i = 0;; ++i) {
    std::thread th;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (i >= tasks_.size()) break;
      th = std::move(tasks_[i]->thread);
    }
    if (th.joinable()) th.join();
  }
}

bool Scheduler::ProcessEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

int Scheduler::ExitCode() {
  std::lock_guard<std::mutex> lock(mutex_);
  return exitCode_;
}

int Scheduler::LiveProgramThreads() {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // Service threads, those started by At included, are left out of the count.
  for (auto& t : tasks_)
    if (!t->done && !t->isService) ++n;
  return n;
}

}  // namespace rv::sim
