/*
 * Runtime on host threads and the host clock: workers are detached std::threads, pauses sleep, and
 * wake events are a mutex, a condition variable and a flag.
 */
#include "platform/posix/runtime_posix.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace rv {

namespace {

class PosixWakeEvent final : public WakeEvent {
 public:
  void Set() override {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    cv_.notify_all();
  }
  bool Wait(int64_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate absorbs spurious wakeups and also sees a Set made before the wait, so woken is
    // true whenever the flag is set by the deadline; a negative ms waits zero.
    const bool woken = cv_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), [&] { return set_; });
    // Cleared whichever way the wait ended, which makes the event auto-reset.
    set_ = false;
    return woken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

}  // namespace

void RuntimePosix::StartWorker(std::function<void()> routine) { std::thread(std::move(routine)).detach(); }

bool RuntimePosix::Pause(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

std::unique_ptr<WakeEvent> RuntimePosix::NewWakeEvent() { return std::make_unique<PosixWakeEvent>(); }

// wake must come from NewWakeEvent, since the cast assumes a PosixWakeEvent.
bool RuntimePosix::PauseOrWake(WakeEvent& wake, int64_t ms) { return static_cast<PosixWakeEvent&>(wake).Wait(ms); }

int64_t RuntimePosix::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LocalTime RuntimePosix::LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// _Exit runs no atexit handlers and no static destructors.
void RuntimePosix::EndProcess(int code) { std::_Exit(code); }

}  // namespace rv
