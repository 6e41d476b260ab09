/*
 * Records breaches of the line invariants for a simulated run. Acted and Breach record at once;
 * Sample, at each turn of the scheduler, walks the worker lists of both sessions, remembers since
 * when each worker has held an ended ticket, and reports those that linger, two live supervisors,
 * or more than two supervisor threads. Every record passes through RecordLocked under mutex_,
 * which counts each breach but keeps only the first kKeptViolations texts. After Stop, Acted,
 * Breach and Sample return at once.
 */
#include "support/line_checks.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "backends/sim/scheduler.h"

namespace rv::test {

namespace {

// Only the first breaches are kept whole; the rest are counted.
constexpr size_t kKeptViolations = 20;

const char* LineName(const LineSession& session) {
  return session.line() == Line::Static ? "static" : "dynamic";
}

std::string TicketText(Ticket t) {
  return "run " + std::to_string(t.run) + " lease " + std::to_string(t.lease);
}

// Milliseconds as seconds with three decimals: 1500 gives "1.500 s".
std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(ms) / 1000.0);
  return text;
}

// What the line is at now, for a breach's text.
std::string LineNow(const LineSession& session) {
  return std::string("the ") + LineName(session) + " line is at run " + std::to_string(session.RunTicket().run) +
         (session.Stopped() ? ", stopped" : "");
}

}  // namespace

LineChecks::LineChecks(sim::Scheduler& sched, LineSession& staticSession, LineSession& dynamicSession)
    : sched_(sched), sessions_{&staticSession, &dynamicSession} {}

// Every visible action is counted, allowed or not; only a thread with a binding whose ticket is no
// longer live records a breach, and a thread with no binding is ignored.
void LineChecks::Acted(const std::string& action) {
  if (stopped_) return;
  actions_.fetch_add(1, std::memory_order_relaxed);
  WorkerBinding* binding = CurrentBinding();
  if (!binding || binding->session().Live(binding->ticket())) return;
  const int64_t now = sched_.NowMs();
  const LineSession& session = binding->session();
  std::lock_guard<std::mutex> lock(mutex_);
  RecordLocked(now, "a worker whose ticket has ended (" + TicketText(binding->ticket()) + "; " +
                        LineNow(session) + ") acted: " + action);
}

void LineChecks::Breach(const std::string& what) {
  if (stopped_) return;
  const int64_t now = sched_.NowMs();
  std::lock_guard<std::mutex> lock(mutex_);
  RecordLocked(now, what);
}

void LineChecks::Sample(int64_t nowMs) {
  if (stopped_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (LineSession* session : sessions_) SampleLine(nowMs, *session);
}

std::string LineChecks::Describe(const LineSession& session, const LineSession::WorkerRecord& w) const {
  return std::string(w.supervisor ? "supervisor" : "worker") + " #" + std::to_string(w.id) + " (" +
         TicketText(w.ticket) + (session.Live(w.ticket) ? ", live" : ", ended") + ")";
}

// `line` is part of each retired_ key, so the same id on the two lines is tracked apart.
void LineChecks::SampleLine(int64_t nowMs, LineSession& session) {
  const int line = session.line() == Line::Static ? 0 : 1;
  const std::vector<LineSession::WorkerRecord> workers = session.Workers();
  std::vector<const LineSession::WorkerRecord*> holding;
  int supervisors = 0;
  std::string supervisorIds;
  std::set<uint64_t> present;
  for (const LineSession::WorkerRecord& w : workers) {
    present.insert(w.id);
    supervisors += w.supervisor;
    if (w.supervisor) supervisorIds += " #" + std::to_string(w.id);
    // Of the workers with a live ticket only supervisors count as holders of the line.
    if (session.Live(w.ticket)) {
      if (w.supervisor) holding.push_back(&w);
      continue;
    }
    // try_emplace keeps the time of the first sighting, so age runs from when the ticket was first
    // seen ended. A supervisor first seen at 3000 ms and sampled at 4100 ms is 1100 ms old, over
    // 1000, and is reported once.
    Retired& retired = retired_.try_emplace({line, w.id}, Retired{nowMs, false}).first->second;
    const int64_t age = nowMs - retired.sinceMs;
    longestRetiredMs_ = std::max(longestRetiredMs_, age);
    const int64_t grace = w.supervisor ? kSupervisorGraceMs : kWorkerGraceMs;
    if (age > grace && !retired.reported) {
      retired.reported = true;
      RecordLocked(nowMs, Describe(session, w) + " still alive " + Seconds(age) + " after its ticket ended; " +
                              LineNow(session));
    }
  }
  // Workers no longer listed on this line are forgotten, so an id seen again later starts a fresh
  // age.
  std::erase_if(retired_, [&](const auto& entry) {
    return entry.first.first == line && present.count(entry.first.second) == 0;
  });
  mostSupervisorThreads_ = std::max(mostSupervisorThreads_, supervisors);
  const std::string name = LineName(session);
  // The key names the first two holders, so one pair is reported once while it lasts and a
  // different pair is reported anew.
  if (holding.size() > 1 &&
      lasting_.insert(name + " holders" + std::to_string(holding[0]->id) + "," + std::to_string(holding[1]->id))
          .second)
    RecordLocked(nowMs, "two supervisors hold the " + name + " line: " + Describe(session, *holding[0]) +
                            " and " + Describe(session, *holding[1]));
  // `supervisors` counts retired supervisor threads too; the key is the list of their ids.
  if (supervisors > 2 && lasting_.insert(name + " threads" + supervisorIds).second)
    RecordLocked(nowMs, std::to_string(supervisors) + " supervisor threads of the " + name +
                            " line alive at once:" + supervisorIds);
}

// Caller holds mutex_.
void LineChecks::RecordLocked(int64_t atMs, std::string what) {
  ++count_;
  if (violations_.size() < kKeptViolations) violations_.push_back("at " + Seconds(atMs) + ": " + std::move(what));
}

int64_t LineChecks::ViolationCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::vector<std::string> LineChecks::Violations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return violations_;
}

// Shows at most five of the kept texts; count_ is nonzero only when violations_ holds at least
// one, since both are reset together in Take.
std::string LineChecks::Summary() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == 0) return "no breach of the line invariants";
  std::string text = std::to_string(count_) + " breach(es) of the line invariants; the first:\n  " + violations_[0];
  for (size_t i = 1; i < violations_.size() && i < 5; ++i) text += "\n  " + violations_[i];
  return text;
}

// retired_ and lasting_ are kept, so a worker or lasting breach already reported does not come
// back after Take.
std::vector<std::string> LineChecks::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  count_ = 0;
  return std::exchange(violations_, {});
}

int LineChecks::MostSupervisorThreads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mostSupervisorThreads_;
}

int64_t LineChecks::LongestRetiredMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return longestRetiredMs_;
}

}  // namespace rv::test
