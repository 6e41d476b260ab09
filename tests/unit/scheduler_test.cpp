/*
 * These tests check a scheduler that runs simulated worker and UI threads against a virtual clock
 * instead of real sleeps. A test starts threads with StartWorker or StartUi and then drives them
 * with RunFor or RunUntil. Inside the threads, Pause, PauseOrWake and wake events are where
 * virtual time passes. The tests fix the run order, input handling on a paused UI thread, ending
 * and shutting down, and that one scenario gives the same interleaving on every run.
 */
#include "backends/sim/scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rv::sim {
namespace {

// What the simulated threads did, each line stamped with its virtual time.
class TimeLog {
 public:
  // The log holds a reference, so the Scheduler must outlive it. The mutex guards lines_ because
  // notes arrive from the simulated threads.
  explicit TimeLog(Scheduler& s) : s_(s) {}
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_);
    lines_.push_back(std::to_string(s_.NowMs()) + " " + what);
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_);
    return lines_;
  }

 private:
  Scheduler& s_;
  std::mutex m_;
  std::vector<std::string> lines_;
};

// Both threads run at time 0, then the clock jumps to each next wake: 300, 400, then 500 for a's
// second pause (300 + 200). Once every thread has ended, RunFor still moves the clock to the full
// 1000.
TEST(Scheduler, VirtualTimeAdvancesOnlyWhenEveryThreadWaits) {
  Scheduler s;
  TimeLog log(s);
  auto note = [&](std::string t) { log.Note(t); };
  s.StartWorker([&] {
    note("a0");
    s.Pause(300);
    note("a300");
    s.Pause(200);
    note("a500");
  });
  s.StartWorker([&] {
    note("b0");
    s.Pause(400);
    note("b400");
  });
  s.RunFor(1000);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"0 a0", "0 b0", "300 a300", "400 b400", "500 a500"}));
  EXPECT_EQ(s.NowMs(), 1000);
  EXPECT_EQ(s.LiveProgramThreads(), 0);
}

// 600 pauses of 1000 ms fill exactly ten virtual minutes. The real-time bound shows that no pause
// waits on the wall clock.
TEST(Scheduler, TenVirtualMinutesTakeFarLessThanASecond) {
  Scheduler s;
  std::atomic<int> ticks{0};
  s.StartWorker([&] {
    for (int i = 0; i < 600; ++i) {
      s.Pause(1000);
      ++ticks;
    }
  });
  auto t0 = std::chrono::steady_clock::now();
  s.RunFor(10 * 60 * 1000);
  auto real = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(ticks, 600);
  EXPECT_LT(real, std::chrono::seconds(1));
}

// While its pause of 5000 is pending, the UI thread runs the posted click at virtual 1000, then
// resumes at 5000 when the second RunFor reaches that time.
TEST(Scheduler, UiThreadHandlesInputWhileItWaits) {
  Scheduler s;
  std::vector<std::string> log;
  s.StartUi([&] {
    log.push_back("wait");
    s.Pause(5000);
    log.push_back("waited " + std::to_string(s.NowMs()));
  });
  s.RunFor(1000);
  s.PostUi([&] { log.push_back("click " + std::to_string(s.NowMs())); });
  s.RunFor(10000);
  EXPECT_EQ(log, (std::vector<std::string>{"wait", "click 1000", "waited 5000"}));
}

// RunFor(0) still runs everything due at time 0. Pause(0) yields, so the second worker runs
// between the first worker's two steps.
TEST(Scheduler, ZeroWaitLetsOthersRunOnce) {
  Scheduler s;
  std::vector<int> order;
  s.StartWorker([&] {
    order.push_back(1);
    s.Pause(0);
    order.push_back(3);
  });
  s.StartWorker([&] { order.push_back(2); });
  s.RunFor(0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// With pauses of 250 ms, value reaches 3 at 750 and RunUntil stops there. The second call finds no
// match within its 1000 ms budget, returns false and leaves the clock at 750 + 1000 = 1750.
TEST(Scheduler, RunUntilStopsAtTheFirstTimeThePredicateHolds) {
  Scheduler s;
  std::atomic<int> value{0};
  s.StartWorker([&] {
    for (;;) {
      s.Pause(250);
      ++value;
    }
  });
  EXPECT_TRUE(s.RunUntil([&] { return value == 3; }, 10000));
  EXPECT_EQ(s.NowMs(), 750);
  EXPECT_FALSE(s.RunUntil([&] { return value == 100; }, 1000));
  EXPECT_EQ(s.NowMs(), 1750);
}

// EndProcess never returns to its caller, so the flag after it stays false. Shutdown then unwinds
// the worker caught in its endless pause loop.
TEST(Scheduler, EndProcessUnwindsEveryThread) {
  Scheduler s;
  std::atomic<bool> reachedAfterEnd{false};
  s.StartWorker([&] {
    for (;;) s.Pause(100);
  });
  s.StartWorker([&] {
    s.Pause(1000);
    s.EndProcess(0);
    reachedAfterEnd = true;
  });
  s.RunFor(5000);
  EXPECT_TRUE(s.ProcessEnded());
  EXPECT_FALSE(reachedAfterEnd);
  s.Shutdown();
  EXPECT_EQ(s.LiveProgramThreads(), 0);
}

// Four workers with different pause lengths interleave, and six separate schedulers must produce
// the same letter trace. The order therefore depends only on the scenario and not on real thread
// timing.
TEST(Scheduler, SameScenarioSameOrderEveryRun) {
  auto run = [] {
    Scheduler s;
    std::string trace;
    std::mutex m;
    for (int k = 0; k < 4; ++k) {
      s.StartWorker([&, k] {
        for (int i = 0; i < 5; ++i) {
          {
            std::lock_guard<std::mutex> lock(m);
            trace += static_cast<char>('a' + k);
          }
          s.Pause((k * 37 + i * 11) % 50);
        }
      });
    }
    s.RunFor(10000);
    return trace;
  };
  std::string first = run();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run(), first);
}


// A wait beside an event ends at the virtual moment the event is set, and
// only the waiter it was set for wakes early.
TEST(Scheduler, AnEventEndsAWaitAtTheMomentItIsSet) {
  Scheduler s;
  auto event = s.NewWakeEvent();
  TimeLog log(s);
  auto note = [&](std::string t) { log.Note(t); };
  s.StartWorker([&] {
    // The first wait is woken at 300 by the At callback. The second times out at 1300 (300 +
    // 1000). The Set before the third makes it return true at once at 1300, and because that reset
    // the event, the fourth times out at 1400.
    note(s.PauseOrWake(*event, 1000) ? "woken" : "timed out");
    note(s.PauseOrWake(*event, 1000) ? "woken" : "timed out");
    event->Set();  // set before the wait: it ends at once, and is reset
    note(s.PauseOrWake(*event, 1000) ? "woken" : "timed out");
    note(s.PauseOrWake(*event, 100) ? "woken" : "timed out");
  });
  s.StartWorker([&] {
    s.Pause(250);
    note("plain");
  });
  // At runs the callback once the virtual clock reaches 300 ms, waking the worker's first wait
  // early.
  s.At(300, [&] { event->Set(); });
  s.RunFor(5000);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"250 plain", "300 woken", "1300 timed out", "1300 woken", "1400 timed out"}));
}

// A thread ended while it waits beside an event unwinds without touching it.
TEST(Scheduler, ShutdownUnwindsAThreadWaitingOnAnEvent) {
  auto s = std::make_unique<Scheduler>();
  bool unwound = false;
  s->StartWorker([&] {
    auto event = s->NewWakeEvent();
    // The guard's destructor runs only if the worker's stack unwinds. So unwound shows that
    // Shutdown ended a thread blocked on a 60 s wait after only 10 ms of virtual time.
    struct Guard {
      bool& flag;
      ~Guard() { flag = true; }
    } guard{unwound};
    s->PauseOrWake(*event, 60000);
  });
  s->RunFor(10);
  s->Shutdown();
  EXPECT_TRUE(unwound);
}

}  // namespace
}  // namespace rv::sim
