// The real 64-bit program under Wine: the time from the start of its
// process to its main window shown, for each edition (edition.txt beside
// the program), against the sandbox provider in this process as a user's
// first run has it. Two moments of each start, read on this process's clock
// from just before the program's process is made:
//   shown     the edition's main window found visible by the driver, which
//             is asked every 2 ms (one round trip through its pipe, well
//             under a millisecond);
//   answering the first WM_NULL round trip through that window's thread
//             after it is shown: the message loop runs and takes input.
// The driver keeps Wine's server running, as a desktop session keeps its
// services. Each edition starts once unmeasured (Wine's own first loads of
// the program's system libraries), then kRuns times: median, min and max.
//
//   startup_wine_bench [PROGRAM]   PROGRAM: another Rovanta.exe to start in
//                                  place of the build's (an older build, to compare)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/series.h"
#include "sandbox/vpn_scenario.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr int kRetries = 2;
constexpr int kTimeoutMs = 60000;

struct Edition {
  const char* edition;  // edition.txt
  const char* window;   // its main window's form name
};

struct Start {
  double shownMs = -1, answeringMs = -1;
};

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One start of the program in a fresh folder, ended through its close box.
Start StartOnce(WineHost& host, Driver& driver, sandbox::Provider& provider, const Edition& e,
                const std::string& program) {
  const std::string dir = PrepareProgramFolder(host, e.edition, SandboxFiles(provider));
  if (!program.empty())
    std::filesystem::copy_file(program, dir + "/Rovanta.exe", std::filesystem::copy_options::overwrite_existing);
  Start s;
  const Clock::time_point t0 = Clock::now();
  WineProcess process(dir + "/Rovanta.exe", {}, {}, false, dir);
  while (MsSince(t0) < kTimeoutMs && process.Running()) {
    if (driver.Call(std::string("wait-window ") + e.window + " 0").ok) {
      s.shownMs = MsSince(t0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (s.shownMs < 0) {
    const std::optional<int> code = process.Wait(0);
    std::fprintf(stderr, "%s: no window after %.0f ms; the program %s; its log:\n", e.edition, MsSince(t0),
                 code ? ("ended with " + std::to_string(*code)).c_str() : "still runs");
    std::ifstream log(process.logPath());
    std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    return s;
  }
  if (driver.Call("ping 1 0").ok) s.answeringMs = MsSince(t0);
  driver.Call("close");
  if (!process.Wait(20000)) std::fprintf(stderr, "%s: the program did not end after its close box\n", e.edition);
  return s;
}

void Print(const char* edition, const char* what, const bench::Series& s) {
  std::vector<double> v = s.v;
  std::sort(v.begin(), v.end());
  if (v.size() < static_cast<size_t>(kRuns)) {
    std::printf("%-8s %-10s only %zu of %d starts measured\n", edition, what, v.size(), kRuns);
    return;
  }
  std::printf("%-8s %-10s median %6.0f ms  (min %.0f, max %.0f, %zu starts)\n", edition, what, s.Median(), v.front(),
              v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : "";
  if (!program.empty() && !std::filesystem::exists(program)) {
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return 1;
  }
  WineHost& host = WineHost::Get();
  if (!host.ok()) {
    std::fprintf(stderr, "no Wine host: %s\n", host.error().c_str());
    return 1;
  }
  sandbox::Provider provider;
  sandbox::LoadDefaultScenario(provider.vpn());
  if (!provider.Start(0)) {
    std::fprintf(stderr, "the provider cannot listen\n");
    return 1;
  }
  Driver driver;
  if (!driver.Call("sleep 0").ok) {  // up and answering before the first start
    std::fprintf(stderr, "the driver did not start\n");
    return 1;
  }
  bool complete = true;
  for (const Edition& e : {Edition{"static", "StaticLineWindow"}, Edition{"dynamic", "DynamicLineWindow"}}) {
    const Start first = StartOnce(host, driver, provider, e, program);
    std::printf("%-8s first start (unmeasured): shown %.0f ms, answering %.0f ms\n", e.edition, first.shownMs,
                first.answeringMs);
    bench::Series shown, answering;
    // Wine's start of a process now and then fails at once (the Wine tests
    // have seen it too): such a start is shown with its log and made again.
    for (int failed = 0; shown.v.size() < static_cast<size_t>(kRuns) && failed <= kRetries;) {
      const Start s = StartOnce(host, driver, provider, e, program);
      if (s.shownMs < 0 || s.answeringMs < 0) {
        std::fprintf(stderr, "%s: start %zu failed, made again\n", e.edition, shown.v.size() + 1);
        ++failed;
        continue;
      }
      shown.Add(s.shownMs);
      answering.Add(s.answeringMs);
    }
    Print(e.edition, "shown", shown);
    Print(e.edition, "answering", answering);
    complete = complete && shown.v.size() == static_cast<size_t>(kRuns);
  }
  return complete ? 0 : 1;
}
