#pragma once
// The line session: one per line (static, dynamic). It owns the line's state
// as a type, its runs and its one supervisor.
//
// Every connect begins a run; a disconnect or an exit ends it. A supervisor
// (link monitor, timed loop, list cycle, reconnect for a new address) holds
// the line through a lease of its run; a new supervisor's claim retires the
// one before it. Every worker of the line carries a ticket (run and lease):
// once its ticket has ended the worker does nothing anyone can see (the form
// model, the dial, the hang-ups, the network switch and the alarm refuse it)
// and its waits end at once, so it ends at its next wait.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ras.h"
#include "platform/runtime.h"

namespace rv {

enum class Line { Static, Dynamic };

enum class LineState { Idle, Dialing, Connected, Redialing, Rotating, Stopping };
// "idle", "dialing", "connected", "redialing", "rotating", "stopping".
const char* LineStateName(LineState state);

// What the reports of the line's latest dial have said.
enum class DialProgress { None, Early, Connected, Failed };

enum class SupervisorRole { None, Monitor, TimedLoop, Cycle, Reconnect };

// A run and a lease of it. Lease 0 stands for the run as a whole: the
// connect itself and what it starts before a supervisor holds the line.
struct Ticket {
  int32_t run = 0;
  int32_t lease = 0;
  bool operator==(const Ticket&) const = default;
};

struct LineStatus {
  LineState state = LineState::Idle;
  int64_t stateSinceMs = 0;  // runtime clock
  int32_t run = 0;
  RasHandle handle = 0;
  std::string entry, server, city;
  int32_t protocol = 0;
  std::string address, region;   // once the address query knows them
  int64_t connectedSinceMs = -1;  // runtime clock; -1 when not connected
  LocalTime connectedSince{};
  int64_t rotations = 0;
  int64_t lastRotationMs = 0;
};

// An address the query found for the line, logged new or rejected as a repeat.
struct AddressRecord {
  int64_t seq = 0;
  int64_t atMs = 0;
  LocalTime at{};
  int32_t run = 0;
  std::string address, region, server, city;
  int32_t protocol = 0;
  bool repeat = false;
  int64_t tookMs = 0;  // from the dial that made the connection to the address found
};

class LineSession {
 public:
  LineSession(Line line, std::atomic<int32_t>& stopFlag, std::atomic<int32_t>& runCounter);
  LineSession(const LineSession&) = delete;
  LineSession& operator=(const LineSession&) = delete;

  Line line() const { return line_; }
  // The clock of the state's times and the waits: the platform's runtime,
  // read through its slot, which start-up fills.
  void Attach(Runtime* const* runtimeSlot) { rtSlot_ = runtimeSlot; }
  Runtime* runtime() const { return rtSlot_ ? *rtSlot_ : nullptr; }

  // --- runs
  // A connect: a new run (the stop flag to 0); every earlier worker retires.
  Ticket BeginRun();
  // A disconnect or an exit: the stop flag to 1; every worker retires.
  void EndRun();
  // The next run begins verifying every new address (a script's connect or
  // rotation asks it before it connects), or the current one does from now.
  void VerifyNextRun() { verifyNext_ = true; }
  void VerifyCurrentRun() { verifyRun_ = run_.load(); }
  // The current run looks up every new address whatever the window's box.
  bool Verifying() const { return verifyRun_.load() == run_.load() && run_.load() != 0; }
  // Asks the holder of the line to move on at once (a rotation while the
  // server cycle holds it): its waits for the period end early.
  void Nudge();
  uint64_t Nudges() const { return nudges_.load(); }
  Ticket RunTicket() const;
  bool Stopped() const { return stop_.load() != 0; }
  // The ticket's run is the current one and not stopped, and its lease (when
  // it names one) still holds the line.
  bool Live(Ticket ticket) const;

  // --- the one supervisor
  // Hands the line to a new supervisor of `from`'s run: the one before it
  // retires. Nothing when `from` has ended.
  std::optional<Ticket> Claim(Ticket from, SupervisorRole role);
  SupervisorRole Owner() const;

  // A pause cut short when `ticket` ends (false then). `also`, when given, is
  // an event of the caller's that may end the pause early as well (true).
  // Pauses never last 0 ms: a loop of waits cannot spin.
  bool Wait(Ticket ticket, int64_t ms);
  // The same, ended early (true) by a Nudge after `nudges` was read.
  bool WaitOrNudge(Ticket ticket, int64_t ms, uint64_t nudges);
  // A wait for news of the session (a state, a dial report, an address) on
  // a thread of the runtime: true when something changed since `seen`.
  bool WaitForNews(uint64_t seen, int64_t ms);

  // --- the typed state
  void Enter(LineState state);
  LineState State() const;
  void SetLink(const std::string& entry, const std::string& server, const std::string& city, int32_t protocol);
  void SetHandle(RasHandle handle);
  void Connected();     // the link is up: state, time, no address known yet
  void LinkDown();      // the link is down; the state is left to the caller
  void SetAddress(const std::string& address, const std::string& region);
  void CountRotation(int64_t tookMs);
  LineStatus Status() const;

  // --- the dial
  // A dial of the line begins (the reports of an earlier one no longer count).
  uint64_t DialBegun();
  // A report of dial `id`; ignored when a later dial has begun.
  void DialReported(uint64_t id, DialProgress progress);
  DialProgress Dial() const;
  bool IsCurrentDial(uint64_t id) const { return id == dialId_.load(); }
  uint64_t CurrentDialId() const { return dialId_.load(); }
  int64_t DialBeganMs() const { return dialBeganMs_.load(); }
  bool DialInFlight() const;
  void DialEnded();  // hung up or given up

  // --- addresses found by the query, in order
  void RecordAddress(const std::string& address, const std::string& region, bool repeat);
  std::vector<AddressRecord> Addresses() const;
  int64_t AddressCount() const;
  // Wakes whoever waits on the session's news (an address, a state change).
  uint64_t NewsSeq() const { return news_.load(); }
  // Told of every address recorded, on the recording thread (set once, before
  // any line runs).
  void SetAddressListener(std::function<void(const AddressRecord&)> listener) { listener_ = std::move(listener); }

  // --- workers (for the figures and the checks of the tests)
  struct WorkerRecord {
    uint64_t id = 0;
    Ticket ticket;
    bool supervisor = false;
  };
  // The bound workers alive now, in the order they started.
  std::vector<WorkerRecord> Workers() const;
  int LiveWorkers() const { return workers_.load(); }
  int LiveSupervisors() const { return supervisors_.load(); }
  int MostWorkers() const { return mostWorkers_.load(); }
  // Visible actions a worker whose ticket had ended tried (and was refused).
  int64_t RefusedActions() const { return refused_.load(); }

  // Used by the worker binding below.
  uint64_t WorkerStarted(Ticket ticket, bool supervisor);
  void WorkerEnded(uint64_t id, bool supervisor);
  void AddWaiter(WakeEvent* event);
  void RemoveWaiter(WakeEvent* event);
  void NoteRefused() { refused_.fetch_add(1); }

 private:
  void WakeAll();
  void Bump();
  bool WaitWhile(Ticket ticket, int64_t ms, uint64_t nudges, bool nudgeable);

  const Line line_;
  std::atomic<int32_t>& stop_;
  std::atomic<int32_t>& run_;
  std::atomic<int32_t> lease_{0};
  std::atomic<int> owner_{0};
  Runtime* const* rtSlot_ = nullptr;

  mutable std::mutex mutex_;
  LineStatus status_;
  std::vector<AddressRecord> addresses_;
  std::vector<WakeEvent*> waiters_;

  std::atomic<uint64_t> dialId_{0};
  std::atomic<int> dial_{0};
  std::atomic<bool> dialInFlight_{false};
  std::atomic<int64_t> dialBeganMs_{0};
  std::atomic<uint64_t> news_{0};
  std::atomic<uint64_t> nudges_{0};
  std::atomic<bool> verifyNext_{false};
  std::atomic<int32_t> verifyRun_{0};
  std::vector<WakeEvent*> newsWaiters_;
  std::function<void(const AddressRecord&)> listener_;
  std::atomic<int> workers_{0}, supervisors_{0}, mostWorkers_{0};
  std::atomic<int64_t> refused_{0};
  // Held only to copy or edit the list, never while calling out: the tests
  // read it at any moment, the scheduler's own lock held.
  mutable std::mutex workersMutex_;
  std::vector<WorkerRecord> workerList_;
  uint64_t lastWorkerId_ = 0;
};

// Binds the calling thread to a ticket of a session for its lifetime: the
// form model and the other visible actions consult it, and the thread's
// waits on the session are woken when its ticket ends.
class WorkerBinding {
 public:
  WorkerBinding(LineSession& session, Ticket ticket, bool supervisor);
  ~WorkerBinding();
  WorkerBinding(const WorkerBinding&) = delete;
  WorkerBinding& operator=(const WorkerBinding&) = delete;

  LineSession& session() { return session_; }
  Ticket ticket() const { return ticket_; }
  WakeEvent* wake() { return wake_.get(); }
  uint64_t id() const { return id_; }

 private:
  LineSession& session_;
  Ticket ticket_;
  bool supervisor_;
  uint64_t id_ = 0;
  std::unique_ptr<WakeEvent> wake_;
  WorkerBinding* outer_;
};

// The binding of the calling thread; null on a thread started for no line
// (the UI thread, the service's threads, a disconnect).
WorkerBinding* CurrentBinding();
// False on a thread whose ticket has ended: it may do nothing visible. A
// refusal is counted by the session.
bool WorkerMayAct();
// Starts `routine` on a worker of the runtime bound to `ticket` of `session`
// (nothing when the ticket has ended already).
void StartBoundWorker(Runtime& rt, LineSession& session, Ticket ticket, bool supervisor,
                      std::function<void()> routine);
// Starts a worker that carries the ticket of the starting thread: a
// WorkersFor scope's, else the thread's own binding; none on an unbound
// thread. Nothing is started for a ticket that has ended.
void StartInheritingWorker(Runtime& rt, std::function<void()> routine);

// While it lives, the workers the calling (unbound) thread starts are bound
// to `ticket`; the thread itself stays unbound. The connect handlers run on
// the UI thread, whose own actions must not end with a run.
class WorkersFor {
 public:
  WorkersFor(LineSession& session, Ticket ticket);
  ~WorkersFor();
  WorkersFor(const WorkersFor&) = delete;
  WorkersFor& operator=(const WorkersFor&) = delete;

 private:
  LineSession* outerSession_;
  Ticket outerTicket_;
};

}  // namespace rv
