/*
 * Simulates a dialled connection service: phonebooks of entries and credentials, connections keyed
 * by handle, and dials whose progress follows a DialScript of states. A dial's states are reported
 * to the caller's notifier at fixed virtual-time steps on a service thread. Entry names are held
 * as GBK bytes and converted to and from UTF-8 at the test-facing methods. Hang-ups, drops and the
 * rasphone commands end connections and wake registered disconnection watchers according to the
 * notice mode. One mutex guards all state, and the notifier is only called with it released.
 */
#include "backends/sim/sim_ras.h"

#include <algorithm>
#include <iterator>

#include "platform/codepage.h"
#include "platform/runtime.h"
#include "backends/sim/scheduler.h"
#include "backends/sim/sim_process.h"

namespace rv::sim {

std::vector<uint32_t> DialScript::ConnectingStates() {
  // A copy of the fixed connecting-state sequence from ras_service.
  return {std::begin(ras_service::kConnectingStates), std::end(ras_service::kConnectingStates)};
}

DialScript DialScript::States(std::vector<uint32_t> states, int64_t stepMs) {
  DialScript s;
  s.stepMs = stepMs;
  // Every report in a States script carries error 0.
  for (uint32_t state : states) s.reports.push_back({state, 0});
  return s;
}

DialScript DialScript::Connects(int64_t stepMs) { return States(ConnectingStates(), stepMs); }

DialScript DialScript::FailsAt(uint32_t state, uint32_t error, int64_t stepMs) {
  std::vector<uint32_t> before;
  // Keeps the connecting states whose value is below `state`, then appends `state` with the error.
  // If the sequence were 1, 2, 3, 4, FailsAt(3, e) would report 1 and 2, then 3 with e.
  for (uint32_t s : ConnectingStates())
    if (s < state) before.push_back(s);
  DialScript script = States(before, stepMs);
  script.reports.push_back({state, error});
  return script;
}

// With no reports, RunDial returns at once without notifying, so the connection stays dialing
// until a hang-up.
DialScript DialScript::NeverAnswers() { return DialScript{}; }

DialScript DialScript::RefusedAtOnce(uint32_t error) {
  DialScript s;
  // Dial returns this error synchronously instead of starting progress.
  s.immediateError = error;
  return s;
}

void SimRas::RegisterCommands(SimProcess& process) {
  process.AddHandler([this](const std::string& command) {
    static const std::string kHangUp = "rasphone -h ", kRemove = "rasphone -r ";
    // rfind at position 0 is a starts-with test.
    const bool hangUp = command.rfind(kHangUp, 0) == 0;
    const bool remove = command.rfind(kRemove, 0) == 0;
    if (!hangUp && !remove) return false;
    // The tool takes the rest of the line as the entry name, as it was typed.
    std::string name = Utf8ToGbkBytes(command.substr(kHangUp.size()));
    // Acts after kToolDelayMs of scheduled time; returning true keeps later handlers from seeing
    // the command.
    sched_.At(kToolDelayMs, [this, name, hangUp] {
      if (hangUp)
        HangUpEntry(name);
      else
        RemoveDefaultEntry(name);
    });
    return true;
  });
}

uint32_t SimRas::SetEntryProperties(const std::string& phonebook, const std::string& entry,
                                    const uint8_t* record, uint32_t size) {
  // The record is checked before locking, so a malformed record reports its own error rather than
  // a scripted write error.
  if (uint32_t bad = ras_service::CheckEntryRecord(entry, record, size)) return bad;
  std::lock_guard<std::mutex> lock(mutex_);
  // A nonzero scripted error fails every entry write until FailEntryWrites(0).
  if (entryWriteError_) return entryWriteError_;
  return phonebooks_.SetEntry(phonebook, entry, record, size);
}

uint32_t SimRas::SetCredentials(const std::string& phonebook, const std::string& entry,
                                const uint8_t* record, bool clear) {
  if (!ras_service::CredentialsRecordValid(record)) return kErrorInvalidSize;
  std::lock_guard<std::mutex> lock(mutex_);
  if (credentialWriteError_) return credentialWriteError_;
  return phonebooks_.SetCredentials(phonebook, entry, record, clear);
}

DialScript SimRas::ScriptForLocked(const std::string& server) const {
  auto it = scripts_.find(server);
  // Falls back to the host before the first colon, so "host:443" uses the script of "host" when it
  // has none of its own, and otherwise the default script. Without a colon the second lookup
  // repeats the first.
  if (it == scripts_.end()) it = scripts_.find(server.substr(0, server.find(':')));
  return it == scripts_.end() ? defaultScript_ : it->second;
}

SimRas::Conn* SimRas::FindLocked(RasHandle handle) {
  for (Conn& c : connections_)
    if (c.handle == handle) return &c;
  return nullptr;
}

uint32_t SimRas::Dial(const std::string& phonebook, const uint8_t* params, uint32_t size,
                      RasNotifier notifier, RasHandle* handle) {
  if (!handle) return kErrorInvalidParameter;
  *handle = 0;
  if (!ras_service::DialParamsValid(params, size)) return kErrorInvalidSize;
  ras::DialParamsView p = ras::ReadDialParams(params);
  if (watch_) watch_("dial " + GbkBytesToUtf8(p.entryName));

  std::lock_guard<std::mutex> lock(mutex_);
  SimDial record{phonebook, GbkBytesToUtf8(p.entryName), GbkBytesToUtf8(p.userName),
                 GbkBytesToUtf8(p.password), "", 0, 0};
  // finish logs every outcome once the parameters are valid, with the handle as it stands then, so
  // failures before a handle is made log 0.
  auto finish = [&](uint32_t result) {
    record.result = result;
    record.handle = *handle;
    dials_.push_back(record);
    return result;
  };

  if (!phonebooks_.HasPhonebook(phonebook)) return finish(kErrorCannotOpenPhonebook);
  const ras_service::StoredEntry* entry = phonebooks_.Find(phonebook, p.entryName);
  if (!entry) return finish(kErrorCannotFindEntry);
  record.server = entry->server;

  for (Conn& c : connections_) {
    // Looks for an existing listed connection of the same entry.
    if (c.entry != p.entryName || !Listed(c)) continue;
    if (c.status == Status::Dialing) return finish(kErrorDialAlreadyInProgress);
    // Dialing a connected entry hands back its connection and reports it connected.
    *handle = c.handle;
    // A one-state script reports connected to the new notifier on its own service thread; no new
    // connection is added.
    DialScript again = DialScript::States({kStateConnected});
    sched_.StartService([this, h = c.handle, again, notifier] { RunDial(h, again, notifier); });
    return finish(0);
  }

  // The script is chosen by the entry's stored server, not by anything in the dial parameters.
  DialScript script = ScriptForLocked(record.server);
  *handle = NewHandleLocked();
  if (script.immediateError) {
    // The port is taken until the caller hangs the handle up.
    connections_.push_back({*handle, p.entryName, record.server, Status::Failed});
    return finish(script.immediateError);
  }
  connections_.push_back({*handle, p.entryName, record.server, Status::Dialing});
  // Checked before progress starts, so a second dial of the watched line in flight is reported at
  // once.
  CheckLineLocked(connections_.back());
  // The service copies the script and notifier and looks the handle up at every step, since the
  // connection may be gone by then.
  sched_.StartService([this, h = *handle, script, notifier] { RunDial(h, script, notifier); });
  return finish(0);
}

// The dial's progress, on a service thread of its own. A hang-up ends it.
void SimRas::RunDial(RasHandle handle, DialScript script, RasNotifier notifier) {
  // The last state reported, given to the notifier when a rasphone hang-up cuts the dial.
  uint32_t reached = 0;
  for (const DialReport& report : script.reports) {
    // Each report waits stepMs first, so three reports at 100 ms arrive at 100, 200 and 300 ms.
    sched_.Pause(script.stepMs);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      Conn* c = FindLocked(handle);
      if (!c || !Listed(*c)) {
        // Ended by the phonebook tool, the dialer hears of it; by its own hang-up, not.
        const bool cut = cutDials_.erase(handle) != 0;
        lock.unlock();
        if (cut) notifier(kDialEventMessage, reached, kErrorUserDisconnection);
        return;
      }
      // An error or a disconnected state fails the connection and wakes its watchers; the notifier
      // still gets the report, and the run then ends.
      if (report.error || report.state == kStateDisconnected) {
        c->status = Status::Failed;
        NoticeEndLocked(handle);
      } else if (report.state == kStateConnected && c->status != Status::Connected) {
        c->status = Status::Connected;
        CheckLineLocked(*c);
      }
    }
    notifier(kDialEventMessage, report.state, report.error);
    reached = report.state;
    if (report.error || report.state == kStateDisconnected) return;
  }
  // A drop is scheduled only for a non-negative dropAfterMs and a script that ended connected.
  if (script.dropAfterMs < 0 || script.reports.empty() ||
      script.reports.back().state != kStateConnected)
    return;
  sched_.Pause(script.dropAfterMs);
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops only if the connection is still there and connected after the pause.
  if (Conn* c = FindLocked(handle); c && c->status == Status::Connected) {
    c->status = Status::Dropped;
    NoticeEndLocked(handle);
  }
}

uint32_t SimRas::GetErrorString(uint32_t code, char* buffer, uint32_t size) {
  return ras_service::CopyErrorString(code, buffer, size);
}

uint32_t SimRas::EnumConnections(uint8_t* buffer, uint32_t* bytes, uint32_t* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ras::ConnectionView> listed;
  for (const Conn& c : connections_)
    if (Listed(c)) listed.push_back({c.handle, c.entry, ras::kVpnDeviceType, Utf8ToGbkBytes(ras_service::kVpnDeviceName)});
  return ras_service::FillConnections(listed, buffer, bytes, count);
}

uint32_t SimRas::HangUp(RasHandle handle) {
  if (watch_) watch_("hang up handle " + std::to_string(handle));
  std::lock_guard<std::mutex> lock(mutex_);
  // Every hang-up is logged, even for an unknown handle.
  hangUps_.push_back(handle);
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [&](const Conn& c) { return c.handle == handle; });
  if (it == connections_.end()) return kErrorInvalidHandle;
  // Only listed connections wake watchers; the connection is erased either way, freeing its
  // handle.
  if (Listed(*it)) NoticeEndLocked(handle);
  connections_.erase(it);
  return 0;
}

uint32_t SimRas::NotifyDisconnection(RasHandle handle, WakeEvent& wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  // In Refused mode nothing is stored.
  if (notices_ == DisconnectionNotices::Refused) return ras_service::kErrorCallNotImplemented;
  // The event is kept by pointer, so the caller must cancel before the event is destroyed.
  registrations_.push_back({handle, &wake});
  return 0;
}

void SimRas::CancelDisconnectionNotice(WakeEvent& wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removes every registration using this event.
  std::erase_if(registrations_, [&](const Registration& r) { return r.wake == &wake; });
}

void SimRas::NoticeEndLocked(RasHandle handle) {
  // In any other mode, registrations are kept but never set.
  if (notices_ != DisconnectionNotices::Delivered) return;
  for (const Registration& r : registrations_)
    if (r.handle == kAllConnections || r.handle == handle) r.wake->Set();
}

uint32_t SimRas::EnumEntries(const std::string& phonebook, uint8_t* buffer, uint32_t* bytes,
                             uint32_t* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty name means the default phonebook, which needs no existence check.
  if (!phonebook.empty() && !phonebooks_.HasPhonebook(phonebook)) return kErrorCannotOpenPhonebook;
  return ras_service::FillEntryNames(phonebooks_.Names(phonebook), buffer, bytes, count);
}

void SimRas::HangUpEntry(const std::string& gbkName) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Conn& c : connections_) {
    if (c.entry != gbkName) continue;
    // A dial in flight is marked so its next step tells the notifier of a user disconnection.
    if (c.status == Status::Dialing) cutDials_.insert(c.handle);
    if (Listed(c)) NoticeEndLocked(c.handle);
  }
  // Removes every connection of the entry, whatever its status.
  std::erase_if(connections_, [&](const Conn& c) { return c.entry == gbkName; });
}

void SimRas::RemoveDefaultEntry(const std::string& gbkName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the default phonebook is touched.
  phonebooks_.Remove("", gbkName);
}

void SimRas::SetScript(const std::string& server, DialScript script) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[server] = std::move(script);
}

void SimRas::SetDefaultScript(DialScript script) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultScript_ = std::move(script);
}

void SimRas::AddDefaultEntry(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  phonebooks_.AddBare("", Utf8ToGbkBytes(name));
}

RasHandle SimRas::AddForeignConnection(const std::string& entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  RasHandle h = NewHandleLocked();
  // No server, already connected, with no line check and no notifier.
  connections_.push_back({h, Utf8ToGbkBytes(entry), "", Status::Connected});
  return h;
}

void SimRas::DropConnection(const std::string& entry) {
  const std::string gbk = Utf8ToGbkBytes(entry);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Conn& c : connections_)
    if (c.entry == gbk && c.status == Status::Connected) {
      c.status = Status::Dropped;
      NoticeEndLocked(c.handle);
    }
}

void SimRas::DropAt(const std::string& entry, int64_t delayMs) {
  // The entry is kept in UTF-8 and converted when the drop fires.
  sched_.At(delayMs, [this, entry] { DropConnection(entry); });
}

void SimRas::FailEntryWrites(uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  entryWriteError_ = code;
}

void SimRas::WatchLine(const std::string& prefix, std::function<void(const std::string&)> breach) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The prefix is compared as GBK bytes; an empty prefix puts every listed connection on the line.
  linePrefix_ = Utf8ToGbkBytes(prefix);
  breach_ = std::move(breach);
}

void SimRas::CheckLineLocked(const Conn& c) {
  auto ofLine = [this](const Conn& x) { return Listed(x) && x.entry.rfind(linePrefix_, 0) == 0; };
  if (!breach_ || !ofLine(c)) return;
  const bool dialing = c.status == Status::Dialing;
  for (const Conn& other : connections_) {
    // Pairs only connections in the same phase, so one dialing and one connected do not clash.
    if (&other == &c || !ofLine(other) || (other.status == Status::Dialing) != dialing) continue;
    breach_(std::string(dialing ? "two dials of the line in flight: " : "two links of the line up: ") +
            GbkBytesToUtf8(other.entry) + " (handle " + std::to_string(other.handle) + ") and " +
            GbkBytesToUtf8(c.entry) + " (handle " + std::to_string(c.handle) + ")");
    // Reports the first clash only.
    return;
  }
}

void SimRas::SetDisconnectionNotices(DisconnectionNotices mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  notices_ = mode;
}

int SimRas::NoticeRegistrations() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts registrations whatever the notice mode.
  return static_cast<int>(registrations_.size());
}

void SimRas::FailCredentialWrites(uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  credentialWriteError_ = code;
}

std::optional<SimEntry> SimRas::Entry(const std::string& name, const std::string& phonebook) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const SimEntry* e = phonebooks_.Find(phonebook, Utf8ToGbkBytes(name))) return *e;
  return std::nullopt;
}

std::optional<SimCredentials> SimRas::Credentials(const std::string& name,
                                                  const std::string& phonebook) {
  std::lock_guard<std::mutex> lock(mutex_);
  return phonebooks_.Credentials(phonebook, Utf8ToGbkBytes(name));
}

std::vector<std::string> SimRas::DefaultEntries() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const std::string& name : phonebooks_.Names("")) out.push_back(GbkBytesToUtf8(name));
  return out;
}

std::vector<SimConnection> SimRas::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SimConnection> out;
  for (const Conn& c : connections_)
    if (Listed(c))
      out.push_back({c.handle, GbkBytesToUtf8(c.entry), c.server, c.status == Status::Connected});
  return out;
}

std::vector<RasHandle> SimRas::OpenHandles() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RasHandle> out;
  // Includes unlisted connections, such as the failed one kept after an immediate error.
  for (const Conn& c : connections_) out.push_back(c.handle);
  return out;
}

std::vector<RasHandle> SimRas::HangUps() {
  std::lock_guard<std::mutex> lock(mutex_);
  return hangUps_;
}

std::vector<SimDial> SimRas::Dials() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dials_;
}

}  // namespace rv::sim
