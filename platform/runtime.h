#pragma once
// Threads, pauses and the clock. Every pause of the program goes through
// Runtime::Pause (or PauseOrWake, a pause an event may end early) so that
// tests can run the real flows under virtual time.
#include <cstdint>
#include <functional>
#include <memory>

namespace rv {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// An auto-reset event a waiting thread can be woken by: set from any thread,
// or by the operating system through its native object.
class WakeEvent {
 public:
  virtual ~WakeEvent() = default;
  virtual void Set() = 0;
  // The object the system signals (a Windows event HANDLE); null where the
  // event lives only in this program.
  virtual void* Native() { return nullptr; }
};

class Runtime {
 public:
  virtual ~Runtime() = default;
  // Starts a detached worker; it is never joined.
  virtual void StartWorker(std::function<void()> routine) = 0;
  // Waits `ms` milliseconds while the calling thread keeps handling its
  // window messages. Always returns true.
  virtual bool Pause(int64_t ms) = 0;
  // A new event, not set; null when the system has none to give.
  virtual std::unique_ptr<WakeEvent> NewWakeEvent() = 0;
  // Pause, ended early when `wake` is set. True when the event ended it (it
  // is reset then), false when the time ran out.
  virtual bool PauseOrWake(WakeEvent& wake, int64_t ms) = 0;
  // Monotonic milliseconds.
  virtual int64_t NowMs() = 0;
  virtual LocalTime LocalNow() = 0;
  // Ends the process with the exit code; does not return.
  virtual void EndProcess(int code) = 0;
};

// The only way the program pauses: `ms` milliseconds while the calling thread
// keeps handling its window messages.
inline bool PumpingWait(Runtime& rt, int64_t ms) { return rt.Pause(ms); }

}  // namespace rv
