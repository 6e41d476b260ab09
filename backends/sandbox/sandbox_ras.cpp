/*
 * Emulates the Remote Access Service for sandbox mode. Phonebook entries and credentials live
 * locally in phonebooks_, while dials, hang-ups, connection listings and default-phonebook
 * listings go to the sandbox provider. A successful Dial starts a counted worker that polls for
 * the dial's reports and passes them to the notifier. NotifyDisconnection shares one counted
 * watcher among all registrations. The destructor sets closing_ and waits for every counted
 * worker, and workers check closing_ and the hung-up set before each callback.
 */
#include "backends/sandbox/sandbox_ras.h"

#include <random>

#include "platform/codepage.h"
#include "platform/runtime.h"

namespace rv {

namespace {

using namespace ras_service;
using sandbox_wire::Words;

bool Number(const Words& line, size_t index, uint64_t* value) {
  return index < line.size() && sandbox_wire::ParseNumber(line[index], value);
}

}  // namespace

SandboxRas::SandboxRas(SandboxClient provider, Runtime& runtime)
    : provider_(std::move(provider)), runtime_(runtime), watchNames_(static_cast<uint64_t>(std::random_device{}()) << 24) {}

SandboxRas::~SandboxRas() {
  std::unique_lock<std::mutex> lock(mutex_);
  closing_ = true;
  // Waits for every worker started through StartCounted to return. A provider request already in
  // flight can delay this by up to its timeout.
  idle_.wait(lock, [this] { return deliverers_ == 0; });
}

uint32_t SandboxRas::SetEntryProperties(const std::string& phonebook, const std::string& entry,
                                        const uint8_t* record, uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  return phonebooks_.SetEntry(phonebook, entry, record, size);
}

uint32_t SandboxRas::SetCredentials(const std::string& phonebook, const std::string& entry,
                                    const uint8_t* record, bool clear) {
  std::lock_guard<std::mutex> lock(mutex_);
  return phonebooks_.SetCredentials(phonebook, entry, record, clear);
}

uint32_t SandboxRas::Dial(const std::string& phonebook, const uint8_t* params, uint32_t size,
                          RasNotifier notifier, RasHandle* handle) {
  // The handle is zeroed first so early errors leave 0. It is set only from a well-formed reply,
  // even when the dial result is non-zero.
  if (!handle) return kErrorInvalidParameter;
  *handle = 0;
  if (!DialParamsValid(params, size)) return kErrorInvalidSize;
  ras::DialParamsView p = ras::ReadDialParams(params);
  // Account fields arrive as GBK bytes and go to the provider as UTF-8.
  std::string server, user = GbkBytesToUtf8(p.userName), password = GbkBytesToUtf8(p.password);
  uint32_t protocol = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!phonebooks_.HasPhonebook(phonebook)) return kErrorCannotOpenPhonebook;
    const StoredEntry* entry = phonebooks_.Find(phonebook, p.entryName);
    if (!entry) return kErrorCannotFindEntry;
    server = entry->server;
    protocol = entry->vpnStrategy;
    // Without an account in the parameters the stored credentials are used.
    if (user.empty() && password.empty())
      if (auto stored = phonebooks_.Credentials(phonebook, p.entryName)) {
        user = stored->userName;
        password = stored->password;
      }
  }
  auto reply = provider_.Ask("/ras/dial",
                   {{"entry", GbkBytesToUtf8(p.entryName)},
                    {"server", server},
                    {"user", user},
                    {"password", password},
                    {"protocol", std::to_string(protocol)}},
                   kRequestMs);
  uint64_t h = 0, result = 0, first = 0;
  // The first reply line must be "dial HANDLE RESULT FIRST". For example, "dial 7 0 1" gives
  // handle 7 and success, and reports are then requested after 1.
  if (!reply || reply->empty() || reply->front().empty() || reply->front()[0] != "dial" ||
      !Number(reply->front(), 1, &h) || !Number(reply->front(), 2, &result) ||
      !Number(reply->front(), 3, &first))
    return kErrorServiceUnavailable;
  *handle = h;
  if (result != 0) return static_cast<uint32_t>(result);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clears an earlier hang-up mark on this number so that Ended does not drop the new dial's
    // reports.
    hungUp_.erase(h);
  }
  StartCounted([this, h, first, notifier] { DeliverReports(h, first, notifier); });
  return 0;
}

void SandboxRas::StartCounted(std::function<void()> routine) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the worker starts, so the destructor cannot see zero in between.
    ++deliverers_;
  }
  runtime_.StartWorker([this, routine = std::move(routine)] {
    routine();
    std::lock_guard<std::mutex> lock(mutex_);
    // The last worker to finish wakes the destructor.
    if (--deliverers_ == 0) idle_.notify_all();
  });
}

bool SandboxRas::Ended(RasHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return closing_ || hungUp_.count(handle) != 0;
}

// Fetches the dial's reports as they come and hands each to the notifier,
// until the dial reports nothing further or is hung up here.
void SandboxRas::DeliverReports(RasHandle handle, uint64_t first, RasNotifier notifier) {
  uint64_t next = first;
  uint32_t lastState = 0;
  // lost counts consecutive unanswered fetches and is reset by any answer.
  for (int lost = 0;;) {
    if (Ended(handle)) return;
    auto reply = provider_.Ask("/ras/events",
                     {{"handle", std::to_string(handle)},
                      {"after", std::to_string(next)},
                      {"wait", std::to_string(kReportWaitMs)}},
                     kReportWaitMs + kRequestMs);
    if (!reply) {
      // Failures are retried at 200 ms pauses until kMaxLostFetches in a row. The dial then ends
      // with an unreachable-server report carrying the last reported state.
      if (++lost < kMaxLostFetches) {
        runtime_.Pause(200);
        continue;
      }
      // The provider is gone: the dial fails as one to an unreachable server.
      if (!Ended(handle)) notifier(kDialEventMessage, lastState, kErrorVpnUnreachable);
      return;
    }
    lost = 0;
    bool more = false;
    for (const Words& line : *reply) {
      uint64_t state = 0, error = 0;
      if (line.empty()) continue;
      if (line[0] == "unknown") {
        // The provider no longer knows the dial (it was started anew): the
        // dial is over, and it failed as one to an unreachable server would.
        if (!Ended(handle)) notifier(kDialEventMessage, lastState, kErrorVpnUnreachable);
        return;
      }
      // The last "more" line in a batch decides whether another fetch follows.
      if (line[0] == "more") more = line.size() > 1 && line[1] == "1";
      if (line[0] != "event" || !Number(line, 1, &state) || !Number(line, 2, &error)) continue;
      if (Ended(handle)) return;
      lastState = static_cast<uint32_t>(state);
      notifier(kDialEventMessage, lastState, static_cast<uint32_t>(error));
      // next moves one step per delivered report, so the following fetch asks only for later ones.
      ++next;
    }
    if (!more) return;
  }
}

uint32_t SandboxRas::NotifyDisconnection(RasHandle handle, WakeEvent& wake) {
  // Serializes registration and cancellation so that starting a watcher and releasing it cannot
  // interleave.
  std::lock_guard<std::mutex> one(registering_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) return kErrorServiceUnavailable;
    // While a watcher runs, a new registration joins it without a provider request.
    if (watching_) {
      registrations_.push_back({handle, &wake});
      return 0;
    }
  }
  // Notices from now on: the provider says which number the next one gets.
  auto reply = AskAnswered("/ras/events", {{"kind", "disconnection"}});
  uint64_t next = 0;
  bool known = false;
  if (reply)
    for (const Words& line : *reply) known = known || (line.size() == 2 && line[0] == "next" && Number(line, 1, &next));
  if (!known) return kErrorServiceUnavailable;
  uint64_t watch = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    registrations_.push_back({handle, &wake});
    watching_ = true;
    // Each watcher gets a fresh number, which the provider receives so a release can name it.
    watch = watch_ = ++watchNames_;
  }
  StartCounted([this, next, watch] { WatchDisconnections(next, watch); });
  return 0;
}

void SandboxRas::CancelDisconnectionNotice(WakeEvent& wake) {
  std::lock_guard<std::mutex> one(registering_);
  uint64_t release = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.wake == &wake; });
    // Only removing the last registration while a watcher runs triggers the release.
    if (registrations_.empty() && watching_) release = watch_;
  }
  // Without the release the watcher would end only when its wait runs out.
  if (release)
    provider_.Ask("/ras/events", {{"kind", "disconnection"}, {"release", std::to_string(release)}}, kRequestMs);
}

// Waits on the provider's notices and sets the events registered for them,
// until nobody is registered any more.
void SandboxRas::WatchDisconnections(uint64_t after, uint64_t watch) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The watcher clears watching_ itself on exit, so a later registration starts a new watcher.
      if (closing_ || registrations_.empty()) {
        watching_ = false;
        return;
      }
    }
    auto reply = provider_.Ask("/ras/events",
                               {{"kind", "disconnection"},
                                {"after", std::to_string(after)},
                                {"wait", std::to_string(kReportWaitMs)},
                                {"watch", std::to_string(watch)}},
                               kReportWaitMs + kRequestMs);
    if (!reply) {
      // The listing of the connections still tells; try again shortly.
      runtime_.Pause(200);
      continue;
    }
    for (const Words& line : *reply) {
      uint64_t value = 0;
      if (line.size() != 2 || !Number(line, 1, &value)) continue;
      // "next N" moves the cursor so the next wait covers only newer notices.
      if (line[0] == "next") after = value;
      if (line[0] != "disconnection") continue;
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Registration& r : registrations_)
        if (r.handle == kAllConnections || r.handle == value) r.wake->Set();
    }
  }
}

std::optional<std::vector<Words>> SandboxRas::AskAnswered(const std::string& path,
                                                          const sandbox_wire::Params& params) {
  for (int attempt = 1;; ++attempt) {
    auto reply = provider_.Ask(path, params, kRequestMs);
    // Returns the first answered reply, or the unanswered one after kQueryAttempts tries spaced by
    // kQueryRetryPauseMs.
    if (reply || attempt >= kQueryAttempts) return reply;
    runtime_.Pause(kQueryRetryPauseMs);
  }
}

uint32_t SandboxRas::GetErrorString(uint32_t code, char* buffer, uint32_t size) {
  return CopyErrorString(code, buffer, size);
}

uint32_t SandboxRas::EnumConnections(uint8_t* buffer, uint32_t* bytes, uint32_t* count) {
  auto reply = AskAnswered("/ras/connections", {});
  if (!reply) return kErrorServiceUnavailable;
  std::vector<ras::ConnectionView> listed;
  for (const Words& line : *reply) {
    uint64_t h = 0;
    if (line.size() < 3 || line[0] != "connection" || !Number(line, 1, &h)) continue;
    // The provider supplies only the handle and entry name; the device type and name are fixed,
    // with the name converted to GBK.
    listed.push_back({h, ras::EntryNameBytes(line[2]), ras::kVpnDeviceType, Utf8ToGbkBytes(ras_service::kVpnDeviceName)});
  }
  return FillConnections(listed, buffer, bytes, count);
}

uint32_t SandboxRas::HangUp(RasHandle handle) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Marked before asking, so the report worker stops delivering even if the provider never
    // answers.
    hungUp_.insert(handle);
  }
  // Asked again when unanswered: a hang-up whose first answer was lost comes
  // back as "invalid handle", and the line is down either way.
  auto reply = AskAnswered("/ras/hangup", {{"handle", std::to_string(handle)}});
  uint64_t code = 0;
  if (!reply || reply->empty() || reply->front().size() < 2 || reply->front()[0] != "result" ||
      !Number(reply->front(), 1, &code))
    return kErrorServiceUnavailable;
  // The provider's result code is returned as the RAS error code.
  return static_cast<uint32_t>(code);
}

uint32_t SandboxRas::EnumEntries(const std::string& phonebook, uint8_t* buffer, uint32_t* bytes,
                                 uint32_t* count) {
  std::vector<std::string> names;
  // An empty phonebook path means the default phonebooks, which the provider lists; named ones
  // come from the local store.
  if (phonebook.empty()) {
    // The user's default phonebooks are the provider's: the phonebook tool acts there.
    auto reply = AskAnswered("/ras/entries", {});
    if (!reply) return kErrorServiceUnavailable;
    for (const Words& line : *reply)
      if (line.size() >= 2 && line[0] == "entry") names.push_back(ras::EntryNameBytes(line[1]));
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!phonebooks_.HasPhonebook(phonebook)) return kErrorCannotOpenPhonebook;
    names = phonebooks_.Names(phonebook);
  }
  return FillEntryNames(names, buffer, bytes, count);
}

std::optional<StoredEntry> SandboxRas::Entry(const std::string& name, const std::string& phonebook) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The UTF-8 name is converted to GBK bytes, the form Dial looks entries up by, and a copy is
  // returned.
  if (const StoredEntry* e = phonebooks_.Find(phonebook, Utf8ToGbkBytes(name))) return *e;
  return std::nullopt;
}

std::optional<StoredCredentials> SandboxRas::Credentials(const std::string& name,
                                                         const std::string& phonebook) {
  std::lock_guard<std::mutex> lock(mutex_);
  return phonebooks_.Credentials(phonebook, Utf8ToGbkBytes(name));
}

}  // namespace rv
