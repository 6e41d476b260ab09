#pragma once
// The line invariants, checked throughout every scenario that runs a World:
// - at most one dial of the line in flight and never two of its links up
//   (the simulated service checks as it acts: SimRas::WatchLine);
// - at most one supervisor thread whose ticket is live per line, at most two
//   supervisor threads alive at all (the one holding the line and one that
//   retires), and a retired supervisor gone within kSupervisorGraceMs, any
//   retired worker within kWorkerGraceMs (looked at each time the turn
//   passes from one simulated thread to another and each time virtual time
//   moves: every thread waits then);
// - nothing visible done by a worker whose ticket has ended: the headless
//   view and the simulated backends report every visible action on the
//   thread that acts, and the thread's binding says whether it may.
// The first breach is kept readable; World fails the test that saw one.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/line_session.h"

namespace rv::sim {
class Scheduler;
}

namespace rv::test {

class LineChecks {
 public:
  // A retired supervisor ends at its next wait, which its retirement cuts
  // short; a query or a cleanup may be inside a request (each has its limit).
  static constexpr int64_t kSupervisorGraceMs = 1000;
  static constexpr int64_t kWorkerGraceMs = 20000;

  LineChecks(sim::Scheduler& sched, LineSession& staticSession, LineSession& dynamicSession);

  // A visible action, reported on the thread that acts.
  void Acted(const std::string& action);
  // A breach the simulated service saw.
  void Breach(const std::string& what);
  // The turn passes, at virtual time `nowMs` (under the scheduler's lock).
  void Sample(int64_t nowMs);
  // From now on nothing counts: the threads are being torn down.
  void Stop() { stopped_ = true; }

  int64_t ViolationCount() const;
  // Every breach so far, in order, each with its virtual time.
  std::vector<std::string> Violations() const;
  // The first breach and how many there were, for a failure message.
  std::string Summary() const;
  // For the tests of the checks themselves: the breaches so far, forgotten.
  std::vector<std::string> Take();

  // Figures: visible actions seen; the most supervisor threads alive at once
  // on one line; the longest a retired worker stayed alive (ms).
  int64_t Actions() const { return actions_.load(); }
  int MostSupervisorThreads() const;
  int64_t LongestRetiredMs() const;

 private:
  void RecordLocked(int64_t atMs, std::string what);
  void SampleLine(int64_t nowMs, LineSession& session);
  std::string Describe(const LineSession& session, const LineSession::WorkerRecord& w) const;

  sim::Scheduler& sched_;
  LineSession* sessions_[2];
  std::atomic<bool> stopped_{false};
  std::atomic<int64_t> actions_{0};

  mutable std::mutex mutex_;
  std::vector<std::string> violations_;
  int64_t count_ = 0;
  // Workers seen with an ended ticket: since when, and whether reported.
  struct Retired {
    int64_t sinceMs;
    bool reported;
  };
  std::map<std::pair<int, uint64_t>, Retired> retired_;
  // Breaches that last (two holders, too many threads) count once.
  std::set<std::string> lasting_;
  int mostSupervisorThreads_ = 0;
  int64_t longestRetiredMs_ = 0;
};

}  // namespace rv::test
