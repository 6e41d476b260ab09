/*
 * Models network adapters with status codes behind a WMI-like query interface and a shell-like
 * visitor, with COM apartments kept per thread in a map keyed by thread id. A WMI caller must
 * initialise COM on its thread, connect to root\cimv2, run the one supported query and then fetch
 * integers. The connection and result set are single slots shared by all threads, and a connect
 * from one thread while another holds them counts as a clash. Shell visits walk a snapshot by
 * listed name and can enable or disable one connection. Ipconfig command lines take effect after a
 * scheduled virtual delay.
 */
#include "backends/sim/sim_net_connections.h"

#include <algorithm>
#include <cctype>

#include "backends/sim/scheduler.h"

namespace rv::sim {

namespace {

std::string AsciiLower(std::string s) {
  // The cast through unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return AsciiLower(a) == AsciiLower(b);
}

// The one query the service answers, as WMI reads it: keywords in any case,
// the name a WQL string literal with \' and \\ escapes. nullopt for anything
// else (the real service answers "invalid query").
std::optional<std::string> AdapterNameOfQuery(const std::string& wql) {
  static const std::string kHead = "select * from win32_networkadapter where netconnectionid='";
  // kHead is lowercase already, so lowercasing the prefix lets keywords match in any case; spaces
  // must still match exactly.
  if (wql.size() < kHead.size() || AsciiLower(wql.substr(0, kHead.size())) != kHead)
    return std::nullopt;
  std::string name;
  size_t i = kHead.size();
  for (; i < wql.size() && wql[i] != '\''; ++i) {
    // A backslash makes the next byte literal, so the literal A\'B yields the name A'B and A\\B
    // yields A\B.
    if (wql[i] == '\\' && i + 1 < wql.size()) ++i;
    name += wql[i];
  }
  // The loop reached the end without a closing quote.
  if (i >= wql.size()) return std::nullopt;  // unterminated literal
  // Only spaces may follow the closing quote, so a trailing ";" or a further condition gives
  // nullopt.
  for (++i; i < wql.size(); ++i)
    if (wql[i] != ' ') return std::nullopt;
  return name;
}

}  // namespace

void SimNetConnections::Add(const std::string& name, int32_t status,
                            std::optional<std::string> listedName, int32_t statusWhenEnabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a listed name the shell lists the connection under its WMI name.
  connections_.push_back({name, listedName.value_or(name), status, statusWhenEnabled});
}

void SimNetConnections::Remove(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removes every connection with exactly this name, case-sensitively; an unknown name changes
  // nothing.
  std::erase_if(connections_, [&](const Connection& c) { return c.name == name; });
}

std::optional<int32_t> SimNetConnections::Status(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Exact, case-sensitive match, unlike the query, which ignores ASCII case.
  for (auto& c : connections_)
    if (c.name == name) return c.status;
  return std::nullopt;
}

void SimNetConnections::SetWmiAvailable(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  wmiAvailable_ = on;
}

void SimNetConnections::SetShellAvailable(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  shellAvailable_ = on;
}

std::vector<std::string> SimNetConnections::Actions() {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_;
}

bool SimNetConnections::AddressesReleased() {
  std::lock_guard<std::mutex> lock(mutex_);
  return addressesReleased_;
}

int SimNetConnections::SecurityCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return securityCalls_;
}

int SimNetConnections::ThreadsLeftInitialised() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Threads stay in the map after their depth returns to 0, so only depth above zero counts.
  return static_cast<int>(std::count_if(apartments_.begin(), apartments_.end(),
                                        [](auto& a) { return a.second.depth > 0; }));
}

int SimNetConnections::SlotClashes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return slotClashes_;
}

bool SimNetConnections::HandleCommand(const std::string& commandLine) {
  // Only these exact command lines are taken; anything else returns false, so the next process
  // handler can try it.
  const bool release = commandLine == "ipconfig /release";
  if (!release && commandLine != "ipconfig /renew") return false;
  // A started process acts a little later, on its own.
  sched_.At(release ? kReleaseMs : kRenewMs, [this, release, commandLine] {
    std::lock_guard<std::mutex> lock(mutex_);
    addressesReleased_ = release;
    actions_.push_back(commandLine);
  });
  return true;
}

SimNetConnections::Apartment& SimNetConnections::ThisApartment() {
  // The caller holds mutex_; operator[] creates a zeroed apartment for a thread seen for the first
  // time.
  return apartments_[std::this_thread::get_id()];
}

bool SimNetConnections::ComInitialize(bool multithreaded) {
  std::lock_guard<std::mutex> lock(mutex_);
  Apartment& a = ThisApartment();
  // The same model nests, so two initialisations need two uninitialisations to get back to depth
  // 0. The other model fails and leaves depth unchanged.
  if (a.depth > 0 && a.multithreaded != multithreaded) return false;  // RPC_E_CHANGED_MODE
  a.multithreaded = multithreaded;
  ++a.depth;
  return true;
}

void SimNetConnections::ComUninitialize() {
  std::lock_guard<std::mutex> lock(mutex_);
  Apartment& a = ThisApartment();
  // An extra uninitialise at depth 0 is ignored.
  if (a.depth > 0) --a.depth;
}

bool SimNetConnections::ComInitializeSecurity() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted before the checks, so failed calls are counted too.
  ++securityCalls_;
  // Succeeds once per object, and only on a thread whose COM is initialised.
  if (ThisApartment().depth == 0 || securityDone_) return false;  // RPC_E_TOO_LATE the second time
  securityDone_ = true;
  return true;
}

bool SimNetConnections::WmiConnect(const std::string& nameSpace) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!wmiAvailable_ || ThisApartment().depth == 0) return false;
  // The namespace is compared ignoring ASCII case, so ROOT\CIMV2 connects too.
  if (!SameIgnoringAsciiCase(nameSpace, "root\\cimv2")) return false;
  // The clash is counted, but the new thread still takes the slot and any open result set is
  // dropped.
  if (slotOwner_ && *slotOwner_ != std::this_thread::get_id()) ++slotClashes_;
  slotOwner_ = std::this_thread::get_id();
  enumerator_ = false;
  return true;
}

bool SimNetConnections::WmiExecQuery(const std::string& wql) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Needs a connected slot but does not check which thread holds it.
  if (!slotOwner_) return false;
  auto name = AdapterNameOfQuery(wql);
  if (!name) return false;
  // Each query resets the result set. Names match ignoring case, so there may be several rows or
  // none, and an empty set still succeeds.
  results_.clear();
  nextResult_ = 0;
  for (auto& c : connections_)
    if (SameIgnoringAsciiCase(c.name, *name)) results_.push_back(c.status);
  enumerator_ = true;
  return true;
}

bool SimNetConnections::WmiNextInteger(const std::string& property, int32_t* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // False once the rows run out, which ends the caller's fetch loop.
  if (!enumerator_ || nextResult_ >= results_.size()) return false;
  const int32_t status = results_[nextResult_++];
  *value = SameIgnoringAsciiCase(property, "NetConnectionStatus") ? status : 0;
  return true;
}

void SimNetConnections::WmiRelease() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clears the slot whichever thread owns it.
  slotOwner_.reset();
  enumerator_ = false;
  results_.clear();
}

bool SimNetConnections::VisitShellConnections(
    const std::function<ShellAction(const ShellConnection&)>& visit) {
  std::vector<ShellConnection> listed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shellAvailable_ || ThisApartment().depth == 0) return false;
    // A snapshot of listed names and statuses, taken under the lock.
    for (auto& c : connections_) listed.push_back({c.listedName, c.status});
  }
  // The visitor may pause; the list is walked without holding the lock.
  for (auto& c : listed) {
    ShellAction action = visit(c);
    if (action == ShellAction::Next) continue;
    // Stop ends the walk without a change and without a watcher report.
    if (watch_ && action != ShellAction::Stop)
      watch_((action == ShellAction::ConnectAndStop ? "network enable " : "network disable ") + c.name);
    // The connection may have been removed since the snapshot; Act then finds nothing and does
    // nothing.
    Act(c.name, action);
    break;
  }
  // True even when the list is empty or the visitor never acted.
  return true;
}

void SimNetConnections::Act(const std::string& listedName, ShellAction action) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& c : connections_) {
    // Only the first connection with this listed name changes. Enabling restores
    // statusWhenEnabled, for example 2, or 7 for an adapter without a cable; disabling sets 0.
    if (c.listedName != listedName) continue;
    if (action == ShellAction::ConnectAndStop) {
      c.status = c.statusWhenEnabled;
      actions_.push_back("enable " + listedName);
    } else if (action == ShellAction::DisconnectAndStop) {
      c.status = 0;
      actions_.push_back("disable " + listedName);
    }
    return;
  }
}

}  // namespace rv::sim
