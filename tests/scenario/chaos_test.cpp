// The chaos run (support/chaos_run.h) of each edition: random user actions
// against random faults for virtual hours, the line invariants checked
// throughout and the window answering after every action. The normal test
// run does a short one; ROVANTA_CHAOS_HOURS sets its length in virtual hours
// and ROVANTA_CHAOS_SEED its seed, so a failing run can be replayed
// (scripts/soak.sh runs 24 hours of each edition under AddressSanitizer and
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "support/chaos_run.h"

namespace rv {
namespace {

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

// Ends the process, with the seed, when the run makes no progress in real
// time for `limit` (a simulated thread waiting for another for ever).
class Watchdog {
 public:
  Watchdog(const test::ChaosRun& run, uint32_t seed, std::chrono::seconds limit)
      : thread_([this, &run, seed, limit] {
          int64_t seen = -1;
          auto since = std::chrono::steady_clock::now();
          std::unique_lock<std::mutex> lock(mutex_);
          while (!cv_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            const int64_t now = run.Progress();
            if (now != seen) {
              seen = now;
              since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > limit) {
              std::fprintf(stderr, "chaos run stuck at action %lld (seed %u)\n", static_cast<long long>(now), seed);
              std::abort();
            }
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

class Chaos : public testing::TestWithParam<Edition> {};

TEST_P(Chaos, RandomActionsAgainstRandomFaultsKeepTheLineInvariants) {
  const double hours = EnvNumber("ROVANTA_CHAOS_HOURS", 2);
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("ROVANTA_CHAOS_SEED", 20261212));
  const auto start = std::chrono::steady_clock::now();
  test::ChaosRun run(GetParam(), seed);
  std::string why;
  bool ok;
  {
    Watchdog watchdog(run, seed, std::chrono::seconds(static_cast<int>(EnvNumber("ROVANTA_CHAOS_STALL_SECONDS", 300))));
    ok = run.Run(static_cast<int64_t>(hours * 3600000.0), &why);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const test::ChaosFigures figures = run.Figures();
  std::cout << test::ChaosFiguresLine(GetParam(), seed, figures, seconds) << "\n";
  ASSERT_TRUE(ok) << why << "\n(replay: ROVANTA_CHAOS_SEED=" << seed << " ROVANTA_CHAOS_HOURS=" << hours << ")";
  EXPECT_EQ(figures.violations, 0);
  EXPECT_GT(figures.dials, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, Chaos, testing::Values(Edition::Static, Edition::Dynamic),
                         [](const auto& info) { return info.param == Edition::Static ? "Static" : "Dynamic"; });

}  // namespace
}  // namespace rv
