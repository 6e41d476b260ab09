#include "platform/win32/runtime_win32.h"

#include <windows.h>

#include <memory>

#include "platform/win32/owned_handle.h"

namespace rv::win32 {

namespace {

// Every kind of input wakes the wait: keys, mouse, posted and sent messages,
// timers, paint and hotkeys.
constexpr DWORD kWakeMask = 0xFF;

DWORD WINAPI WorkerMain(LPVOID param) {
  std::unique_ptr<std::function<void()>> routine(static_cast<std::function<void()>*>(param));
  (*routine)();
  return 0;
}

class EventWin32 final : public WakeEvent {
 public:
  explicit EventWin32(Event h) : h_(std::move(h)) {}
  void Set() override { SetEvent(h_.get()); }
  void* Native() override { return h_.get(); }

 private:
  Event h_;
};

// Waits for the objects (the timer and, when given, the event) or for
// input, handling this thread's messages on every wake by input. Returns
// the index of the object that ended the wait, or -1 when the wait failed.
int WaitPumping(const HANDLE* objects, DWORD count, DWORD ms) {
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(count, objects, FALSE, ms, kWakeMask);
    if (r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
    if (r == WAIT_OBJECT_0 + count) {
      PumpPendingMessages();
      continue;
    }
    return r == WAIT_TIMEOUT ? static_cast<int>(count) : -1;
  }
}

// Without a timer the wait counts down on the tick clock instead; the event,
// when given, ends it early. True when the event did.
bool TimedPause(int64_t ms, HANDLE event = nullptr) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    const DWORD count = event ? 1 : 0;
    DWORD r = MsgWaitForMultipleObjects(count, &event, FALSE, static_cast<DWORD>(end - now), kWakeMask);
    if (event && r == WAIT_OBJECT_0) return true;
    if (r == WAIT_TIMEOUT) return false;
    if (r == WAIT_FAILED) {
      // Never spin on a broken handle: sleep out what is left.
      Sleep(static_cast<DWORD>(end - now));
      return false;
    }
    PumpPendingMessages();
  }
}

// The pumping wait of `ms` on an auto-reset waitable timer, with `event`
// (when given) beside it. True when the event ended it.
bool TimerPause(int64_t ms, HANDLE event) {
  if (ms <= 0) {
    PumpPendingMessages();
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
  }
  Timer timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));
  LARGE_INTEGER due;
  due.QuadPart = -ms * 10000;
  if (!timer || !SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    timer.reset();
    return TimedPause(ms, event);
  }
  const HANDLE objects[2] = {timer.get(), event};
  const int which = WaitPumping(objects, event ? 2 : 1, INFINITE);
  timer.reset();
  // WAIT_FAILED: the tick clock takes over.
  if (which < 0) return TimedPause(ms, event);
  return which == 1;
}

}  // namespace

void PumpPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void RuntimeWin32::StartWorker(std::function<void()> routine) {
  auto* param = new std::function<void()>(std::move(routine));
  DWORD id = 0;
  // The worker runs on by itself: its handle is closed at once.
  const Thread worker(CreateThread(nullptr, 0, WorkerMain, param, 0, &id));
  if (!worker) delete param;
}

bool RuntimeWin32::Pause(int64_t ms) {
  TimerPause(ms, nullptr);
  return true;
}

std::unique_ptr<WakeEvent> RuntimeWin32::NewWakeEvent() {
  Event h(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!h) return nullptr;
  return std::make_unique<EventWin32>(std::move(h));
}

bool RuntimeWin32::PauseOrWake(WakeEvent& wake, int64_t ms) {
  return TimerPause(ms, static_cast<HANDLE>(wake.Native()));
}

int64_t RuntimeWin32::NowMs() { return static_cast<int64_t>(GetTickCount64()); }

LocalTime RuntimeWin32::LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void RuntimeWin32::EndProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace rv::win32
