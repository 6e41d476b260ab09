/*
 * Implements the line session: runs and leases carried as tickets, the typed status, the dial's
 * progress, the address log and the thread bindings of workers. BeginRun, EndRun and Claim move
 * the run counter, the stop flag and the lease, and Live compares a ticket against them, so one
 * change retires every older ticket without touching its thread. Run and lease changes call
 * WakeAll, which sets each bound worker's wake event so WaitWhile rechecks Live at once. State
 * changes call Bump, which advances the news count and wakes WaitForNews callers. Bindings are
 * thread-local and nest, and WorkersFor lets an unbound thread hand its workers a ticket.
 */
#include "core/line_session.h"

#include <algorithm>

namespace rv {

namespace {

// The innermost binding of this thread; each WorkerBinding keeps the one before it and puts it
// back on destruction.
thread_local WorkerBinding* tBinding = nullptr;
// The ticket a WorkersFor scope gives the workers its thread starts.
thread_local LineSession* tStartSession = nullptr;
// Read only while tStartSession is non-null; WorkersFor sets and restores both together.
thread_local Ticket tStartTicket;

// An unbound thread's wait on a ticket looks at it this often.
constexpr int64_t kUnboundStepMs = 1000;

// Lifts `most` to `value` without a lock: a failed compare_exchange_weak reloads `seen`, and the
// loop stops once the stored value is at least `value`. With most 3, value 5 stores 5; value 2
// leaves 3.
void RaiseTo(std::atomic<int>& most, int value) {
  int seen = most.load();
  while (value > seen && !most.compare_exchange_weak(seen, value)) {
  }
}

}  // namespace

const char* LineStateName(LineState state) {
  switch (state) {
    case LineState::Idle: return "idle";
    case LineState::Dialing: return "dialing";
    case LineState::Connected: return "connected";
    case LineState::Redialing: return "redialing";
    case LineState::Rotating: return "rotating";
    case LineState::Stopping: return "stopping";
  }
  // Reached only for a value outside the enumerators.
  return "idle";
}

LineSession::LineSession(Line line, std::atomic<int32_t>& stopFlag, std::atomic<int32_t>& runCounter)
    : line_(line), stop_(stopFlag), run_(runCounter) {}

Ticket LineSession::BeginRun() {
  Ticket ticket;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = 0;
    // fetch_add returns the old count, so a counter at 4 gives this run 5.
    ticket.run = run_.fetch_add(1) + 1;
    // The exchange clears the request, so only this run verifies, not the one after it.
    if (verifyNext_.exchange(false)) verifyRun_ = ticket.run;
    // Reset under the same lock as Claim, so the new run's first claim gets lease 1 and no claim
    // can land on the old run after it.
    lease_ = 0;
    owner_ = static_cast<int>(SupervisorRole::None);
    status_.run = ticket.run;
  }
  // Outside the lock, because WakeAll and Bump take mutex_ themselves and std::mutex is not
  // recursive.
  WakeAll();
  Bump();
  return ticket;
}

void LineSession::EndRun() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = 1;
    owner_ = static_cast<int>(SupervisorRole::None);
  }
  WakeAll();
  Bump();
}

// Lease 0 names the whole run, so this ticket stays live through any number of claims until the
// run ends or stops.
Ticket LineSession::RunTicket() const { return Ticket{run_.load(), 0}; }

bool LineSession::Live(Ticket ticket) const {
  // Read without the lock, so the answer can change right after; waits recheck it after each
  // pause.
  if (stop_.load() != 0 || ticket.run != run_.load()) return false;
  return ticket.lease == 0 || ticket.lease == lease_.load();
}

std::optional<Ticket> LineSession::Claim(Ticket from, SupervisorRole role) {
  Ticket claimed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Live(from)) return std::nullopt;
    // With lease 1 held in run 5, the claim returns {5, 2} and the holder of {5, 1} fails Live
    // from now on.
    claimed = Ticket{from.run, lease_.fetch_add(1) + 1};
    owner_ = static_cast<int>(role);
  }
  WakeAll();
  return claimed;
}

void LineSession::Nudge() {
  nudges_.fetch_add(1);
  WakeAll();
}

bool LineSession::WaitForNews(uint64_t seen, int64_t ms) {
  if (news_.load() != seen) return true;
  Runtime& rt = *runtime();
  std::unique_ptr<WakeEvent> wake = rt.NewWakeEvent();
  // Without a wake event this is one pause of 1 to 50 ms, so it may return false before `ms` has
  // passed.
  if (!wake) {
    rt.Pause(std::max<int64_t>(std::min<int64_t>(ms, 50), 1));
    return news_.load() != seen;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registered before the second look at news_, so a Bump in between still sets this event and
    // is not missed.
    newsWaiters_.push_back(wake.get());
  }
  if (news_.load() == seen) rt.PauseOrWake(*wake, std::max<int64_t>(ms, 1));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Unregistered before `wake` is freed at return, so Bump never sets a destroyed event.
    newsWaiters_.erase(std::remove(newsWaiters_.begin(), newsWaiters_.end(), wake.get()), newsWaiters_.end());
  }
  return news_.load() != seen;
}

void LineSession::Bump() {
  // The count moves before the events are set, so a woken waiter always sees it changed.
  news_.fetch_add(1);
  std::lock_guard<std::mutex> lock(mutex_);
  for (WakeEvent* event : newsWaiters_) event->Set();
}

SupervisorRole LineSession::Owner() const { return static_cast<SupervisorRole>(owner_.load()); }

bool LineSession::Wait(Ticket ticket, int64_t ms) { return WaitWhile(ticket, ms, 0, false); }

bool LineSession::WaitOrNudge(Ticket ticket, int64_t ms, uint64_t nudges) {
  return WaitWhile(ticket, ms, nudges, true);
}

// The pause of Wait and WaitOrNudge: cut short when the ticket ends and, when
// `nudgeable`, when a Nudge comes after `nudges` was read.
bool LineSession::WaitWhile(Ticket ticket, int64_t ms, uint64_t nudges, bool nudgeable) {
  if (!Live(ticket)) return false;
  WorkerBinding* binding = CurrentBinding();
  // Only a binding to this session has its event in waiters_; any other thread polls every
  // kUnboundStepMs to notice an ended ticket.
  WakeEvent* wake = binding && &binding->session() == this ? binding->wake() : nullptr;
  Runtime& rt = *runtime();
  // The deadline is fixed once, so wakes that leave the ticket live do not stretch the pause; 0 or
  // negative ms becomes 1.
  const int64_t end = rt.NowMs() + std::max<int64_t>(ms, 1);
  auto nudged = [&] { return nudgeable && nudges_.load() != nudges; };
  // PauseOrWake can return early on any WakeAll or Nudge; a live ticket then waits out the rest,
  // e.g. 2000 ms left of 3000 after a wake at 1000.
  for (int64_t left = end - rt.NowMs(); left > 0 && !nudged(); left = end - rt.NowMs()) {
    if (wake)
      rt.PauseOrWake(*wake, left);
    else
      rt.Pause(std::min(left, kUnboundStepMs));
    if (!Live(ticket)) return false;
  }
  return Live(ticket);
}

void LineSession::Enter(LineState state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Re-entering the current state keeps its start time and raises no news.
    if (status_.state == state) return;
    status_.state = state;
    status_.stateSinceMs = runtime() ? runtime()->NowMs() : 0;
    if (state == LineState::Idle) {
      status_.connectedSinceMs = -1;
      status_.handle = 0;
    }
  }
  Bump();
}

LineState LineSession::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_.state;
}

void LineSession::SetLink(const std::string& entry, const std::string& server, const std::string& city,
                          int32_t protocol) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_.entry = entry;
  status_.server = server;
  status_.city = city;
  status_.protocol = protocol;
}

void LineSession::SetHandle(RasHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_.handle = handle;
}

// Sets the state directly so the state and connection times share one reading, and bumps news even
// when already connected.
void LineSession::Connected() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_.state = LineState::Connected;
    status_.stateSinceMs = status_.connectedSinceMs = runtime() ? runtime()->NowMs() : 0;
    if (runtime()) status_.connectedSince = runtime()->LocalNow();
    status_.address.clear();
    status_.region.clear();
  }
  Bump();
}

void LineSession::LinkDown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_.connectedSinceMs = -1;
    status_.handle = 0;
    status_.address.clear();
    status_.region.clear();
  }
  Bump();
}

void LineSession::SetAddress(const std::string& address, const std::string& region) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_.address = address;
    status_.region = region;
  }
  Bump();
}

void LineSession::CountRotation(int64_t tookMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++status_.rotations;
  status_.lastRotationMs = tookMs;
}

LineStatus LineSession::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  LineStatus status = status_;
  // The run is taken from the counter, not the copy BeginRun stored.
  status.run = run_.load();
  return status;
}

uint64_t LineSession::DialBegun() {
  // The first dial gets id 1, so 0 never names a dial.
  const uint64_t id = dialId_.fetch_add(1) + 1;
  dialBeganMs_ = runtime() ? runtime()->NowMs() : 0;
  dial_ = static_cast<int>(DialProgress::None);
  dialInFlight_ = true;
  Bump();
  return id;
}

void LineSession::DialReported(uint64_t id, DialProgress progress) {
  if (id != dialId_.load() || progress == DialProgress::None) return;
  dial_ = static_cast<int>(progress);
  // An Early report keeps the dial in flight; Connected or Failed end it.
  if (progress != DialProgress::Early) dialInFlight_ = false;
  Bump();
}

DialProgress LineSession::Dial() const { return static_cast<DialProgress>(dial_.load()); }

bool LineSession::DialInFlight() const { return dialInFlight_.load(); }

void LineSession::DialEnded() { dialInFlight_ = false; }

void LineSession::RecordAddress(const std::string& address, const std::string& region, bool repeat) {
  AddressRecord record;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // seq numbers records from 1 in the order they were logged.
    record.seq = static_cast<int64_t>(addresses_.size()) + 1;
    record.atMs = runtime() ? runtime()->NowMs() : 0;
    if (runtime()) record.at = runtime()->LocalNow();
    record.run = run_.load();
    record.address = address;
    record.region = region;
    record.server = status_.server;
    record.city = status_.city;
    record.protocol = status_.protocol;
    record.repeat = repeat;
    // Measured from the latest DialBegun; before any dial that time is 0.
    record.tookMs = record.atMs - dialBeganMs_.load();
    addresses_.push_back(record);
    // A repeat is logged but leaves the status's address as it was.
    if (!repeat) {
      status_.address = address;
      status_.region = region;
    }
  }
  Bump();
  // Called after the lock is released, so the listener may call Addresses or Status.
  if (listener_) listener_(record);
}

std::vector<AddressRecord> LineSession::Addresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return addresses_;
}

int64_t LineSession::AddressCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int64_t>(addresses_.size());
}

uint64_t LineSession::WorkerStarted(Ticket ticket, bool supervisor) {
  // The counters move outside workersMutex_, so LiveWorkers can briefly differ from the size of
  // Workers().
  RaiseTo(mostWorkers_, workers_.fetch_add(1) + 1);
  if (supervisor) supervisors_.fetch_add(1);
  std::lock_guard<std::mutex> lock(workersMutex_);
  workerList_.push_back({++lastWorkerId_, ticket, supervisor});
  return lastWorkerId_;
}

void LineSession::WorkerEnded(uint64_t id, bool supervisor) {
  workers_.fetch_sub(1);
  if (supervisor) supervisors_.fetch_sub(1);
  std::lock_guard<std::mutex> lock(workersMutex_);
  std::erase_if(workerList_, [id](const WorkerRecord& w) { return w.id == id; });
}

std::vector<LineSession::WorkerRecord> LineSession::Workers() const {
  std::lock_guard<std::mutex> lock(workersMutex_);
  return workerList_;
}

void LineSession::AddWaiter(WakeEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  waiters_.push_back(event);
}

void LineSession::RemoveWaiter(WakeEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), event), waiters_.end());
}

// Every waiting worker looks at its ticket again; those still live go on
// waiting out their time.
void LineSession::WakeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (WakeEvent* event : waiters_) event->Set();
}

WorkerBinding::WorkerBinding(LineSession& session, Ticket ticket, bool supervisor)
    : session_(session), ticket_(ticket), supervisor_(supervisor), outer_(tBinding) {
  // Without a runtime or an event the binding has no wake, and its waits poll.
  if (session.runtime()) wake_ = session.runtime()->NewWakeEvent();
  if (wake_) session.AddWaiter(wake_.get());
  id_ = session.WorkerStarted(ticket, supervisor);
  tBinding = this;
}

WorkerBinding::~WorkerBinding() {
  // Restored first, so the outer binding is current again before the session forgets this worker.
  tBinding = outer_;
  session_.WorkerEnded(id_, supervisor_);
  if (wake_) session_.RemoveWaiter(wake_.get());
}

WorkerBinding* CurrentBinding() { return tBinding; }

bool WorkerMayAct() {
  WorkerBinding* binding = tBinding;
  // A thread bound to no ticket may always act.
  if (!binding || binding->session().Live(binding->ticket())) return true;
  binding->session().NoteRefused();
  return false;
}

// The worker captures `session` by reference, so the session must outlive it.
void StartBoundWorker(Runtime& rt, LineSession& session, Ticket ticket, bool supervisor,
                      std::function<void()> routine) {
  if (!session.Live(ticket)) return;
  rt.StartWorker([&session, ticket, supervisor, routine = std::move(routine)] {
    WorkerBinding binding(session, ticket, supervisor);
    // Checked again once the binding is registered, so a run that ended before the thread got
    // going runs nothing.
    if (session.Live(ticket)) routine();
  });
}

void StartInheritingWorker(Runtime& rt, std::function<void()> routine) {
  // A WorkersFor scope takes precedence over the thread's own binding.
  if (tStartSession) return StartBoundWorker(rt, *tStartSession, tStartTicket, false, std::move(routine));
  if (WorkerBinding* parent = tBinding) {
    // A binding whose ticket has ended starts nothing, and the attempt counts as refused.
    if (!WorkerMayAct()) return;
    return StartBoundWorker(rt, parent->session(), parent->ticket(), false, std::move(routine));
  }
  rt.StartWorker(std::move(routine));
}

WorkersFor::WorkersFor(LineSession& session, Ticket ticket)
    : outerSession_(tStartSession), outerTicket_(tStartTicket) {
  tStartSession = &session;
  tStartTicket = ticket;
}

WorkersFor::~WorkersFor() {
  tStartSession = outerSession_;
  tStartTicket = outerTicket_;
}

}  // namespace rv
