/*
 * Reads the test switches from environment variables at start-up and wires each one in: an extra
 * click handler for the hot-key label, replaced IP-echo addresses, the test-request answerer, a
 * stress run of UI writes from worker threads, and a log flood split across workers.
 * StartTestSwitches is the only entry point. A switch whose variable is unset or does not parse
 * leaves the program as it is.
 */
#include "ui/win32/test_switches.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "core/controls.h"
#include "core/notice_box.h"
#include "platform/win32/wide.h"
#include "ui/memory_dll_loader.h"
#include "ui/skin.h"
#include "ui/win32/test_requests.h"
#include "vpn/vpn.h"

namespace rv::win32 {

namespace {

// A worker's tag and number, "w3"; built by appending, which GCC 12 does not
// misread as an overlapping copy the way it does "w" + std::to_string(k).
std::string Tag(const char* tag, int k) {
  std::string s(tag);
  s += std::to_string(k);
  return s;
}

long EnvNumber(const wchar_t* name, long fallback) {
  wchar_t buffer[32];
  DWORD n = GetEnvironmentVariableW(name, buffer, 32);
  // 0 means the variable is unset; n >= 32 means the value did not fit, and then the fallback is
  // used instead of a truncated number.
  if (n == 0 || n >= 32) return fallback;
  wchar_t* end = nullptr;
  long v = wcstol(buffer, &end, 10);
  // Only a whole, non-negative decimal number counts: "12" gives 12, while "12x" or "-3" give the
  // fallback.
  return end && *end == 0 && v >= 0 ? v : fallback;
}

// Replaces `value` by the variable's content when it is set.
void EnvText(const wchar_t* name, std::string& value) {
  wchar_t buffer[2048];
  DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
  // A value of 2048 characters or more leaves `value` unchanged.
  if (n > 0 && n < 2048) value = Utf8(std::wstring_view(buffer, n));
}

Form* PresentedMainWindow(App& app) {
  Form* dynamic = app.forms.Find(ctl::kDynamicWindow);
  // The dynamic-line window is preferred; the static one is used only when there is no dynamic
  // window.
  return dynamic ? dynamic : app.forms.Find(ctl::kStaticWindow);
}

void StartStress(App& app, Form* window, long rounds) {
  constexpr int kWorkers = 4;
  // The counter is shared by the workers, so whichever worker finishes last writes the closing
  // text.
  auto left = std::make_shared<std::atomic<int>>(kWorkers);
  for (int k = 0; k < kWorkers; ++k) {
    app.StartWorker([window, k, rounds, left] {
      for (long i = 0; i < rounds; ++i) {
        const std::string n = std::to_string(i);
        window->SetText(ctl::kMessageLine, Tag("w", k) + " " + n);
        // Odd rounds are red and even rounds purple; the check box flips the same way.
        window->SetTextColor(ctl::kMessageLine, (i & 1) ? kRed : kPurple);
        window->Append(ctl::kResultsLog, Tag("s", k) + " " + n + "\r\n");
        window->SetChecked(ctl::kRecordIp, (i & 1) != 0);
      }
      if (--*left == 0) {
        window->SetTextColor(ctl::kMessageLine, kForestGreen);
        window->SetText(ctl::kMessageLine, "全部写完");
      }
    });
  }
  PumpingWait(app.rt(), 1000);
  NoticeBox(app, "压力测试");
}

// Each click of 标签_热键标签 (the F1 hot key's target) appends "热键标签 N"
// to the results log before its own handler, if any, runs.
void EchoHotkeyLabel(App& app) {
  // The counter lives in the handler's capture and starts at 0, so the first click shows 1.
  auto count = std::make_shared<int>(0);
  app.forms.On(
      ctl::kDynamicWindow, ctl::kHotkeyLabel, kEvClick,
      [count](const EventArgs& e) { e.form->Append(ctl::kResultsLog, "热键标签 " + std::to_string(++*count) + "\r\n"); },
      Plug::ChainBefore);
}

// What the mapped skin library holds, through its own count (ui/skin_library).
std::function<long(int which)> SkinHeld(const MemoryDllLoader* skin) {
  // Without a loader, or when the export is absent, the result is empty, and HeldHandleLines then
  // reports 0 for both skin counts.
  const uintptr_t count = skin ? skin->GetExportAddress(kSkinHeldObjectsExport) : 0;
  if (count == 0) return {};
  using Count = int(WINAPI*)(int which);
  return [count](int which) -> long { return reinterpret_cast<Count>(count)(which); };
}

}  // namespace

void StartTestSwitches(App& app) {
  if (EnvNumber(L"ROVANTA_TEST_HOTKEY_ECHO", 0) == 1) EchoHotkeyLabel(app);
  EnvText(L"ROVANTA_TEST_IP_ECHO_PAGE_A", app.config.ipEchoPageA);
  EnvText(L"ROVANTA_TEST_IP_ECHO_SERVICE_B", app.config.ipEchoServiceB);
  TestRequests requests;
  requests.menuText = EnvNumber(L"ROVANTA_TEST_MENU_TEXT", 0) == 1;
  requests.heldHandles = EnvNumber(L"ROVANTA_TEST_HELD_HANDLES", 0) == 1;
  if (requests.heldHandles) {
    requests.skinHeld = SkinHeld(app.state.skinLoader);
    // app is captured by reference, so the callback relies on app staying alive for as long as
    // requests can arrive.
    requests.lineWorkers = [&app](int line) {
      return app.Session(line == 0 ? Line::Static : Line::Dynamic).LiveWorkers();
    };
  }
  AnswerTestRequests(std::move(requests));
  if (long rounds = EnvNumber(L"ROVANTA_TEST_STRESS", 0); rounds > 0) {
    if (Form* window = PresentedMainWindow(app)) StartStress(app, window, rounds);
  }
  const long lines = EnvNumber(L"ROVANTA_TEST_LOG_LINES", 0);
  // The worker count is kept within 1 to 64: 100 becomes 64 and 0 becomes 1.
  const long workers = std::max(1L, std::min(64L, EnvNumber(L"ROVANTA_TEST_LOG_WORKERS", 4)));
  Form* window = PresentedMainWindow(app);
  // The presented window is looked up again here, apart from the stress run.
  if (lines <= 0 || !window) return;
  for (long k = 0; k < workers; ++k) {
    // Splits the lines into contiguous ranges of nearly equal size: 10 lines over 4 workers give
    // [0,2), [2,5), [5,7) and [7,10).
    const long first = lines * k / workers, last = lines * (k + 1) / workers;
    app.StartWorker([window, k, first, last] {
      for (long i = first; i < last; ++i)
        window->Append(ctl::kResultsLog, Tag("w", k) + " line " + std::to_string(i) + "\r\n");
    });
  }
}

}  // namespace rv::win32
