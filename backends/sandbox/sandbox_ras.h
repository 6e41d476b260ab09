#pragma once
// The Remote Access Service of the program's sandbox mode: the program's
// records are kept and read here as the service would keep them (private
// phonebooks with their credentials), and the dial, the connection list and
// the hang-ups go to the sandbox provider's VPN service over HTTP. The
// dial's reports are fetched on a worker of their own and handed to the
// notifier in the service's order, as the real service calls its notifier
// from a thread of its own. Codes and messages are those of the service.
// Disconnection notices come the same way: while anyone is registered, one
// worker waits on the provider's notices and sets the registered events.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/ras.h"
#include "platform/ras_service.h"
#include "platform/runtime.h"
#include "platform/sandbox/sandbox_client.h"
#include "platform/sandbox/sandbox_wire.h"

namespace rv {

class SandboxRas final : public RasApi {
 public:
  // Time limits of one request to the provider and of one wait for reports.
  static constexpr int kRequestMs = 3000;
  static constexpr int kReportWaitMs = 2000;
  // Unanswered report fetches in a row after which the dial is given up
  // with the service's "VPN server unreachable" error.
  static constexpr int kMaxLostFetches = 5;
  // The real service always answers a listing or a hang-up; over loopback
  // HTTP one request can go unanswered on a loaded machine. A listing that
  // failed reads as "not connected" upstream, so a live link would be taken
  // for a dropped one (and not hung up): such a query is asked again before
  // the service is reported unavailable.
  static constexpr int kQueryAttempts = 3;
  static constexpr int kQueryRetryPauseMs = 200;

  SandboxRas(SandboxClient provider, Runtime& runtime);
  // Waits for the report workers to see that they are no longer wanted.
  ~SandboxRas() override;

  uint32_t SetEntryProperties(const std::string& phonebook, const std::string& entry,
                              const uint8_t* record, uint32_t size) override;
  uint32_t SetCredentials(const std::string& phonebook, const std::string& entry,
                          const uint8_t* record, bool clear) override;
  uint32_t Dial(const std::string& phonebook, const uint8_t* params, uint32_t size,
                RasNotifier notifier, RasHandle* handle) override;
  uint32_t GetErrorString(uint32_t code, char* buffer, uint32_t size) override;
  uint32_t EnumConnections(uint8_t* buffer, uint32_t* bytes, uint32_t* count) override;
  uint32_t HangUp(RasHandle handle) override;
  uint32_t EnumEntries(const std::string& phonebook, uint8_t* buffer, uint32_t* bytes,
                       uint32_t* count) override;
  // The first registration asks the provider where its notices stand (no
  // answer: 711, and the caller lists as before) and starts the watcher.
  uint32_t NotifyDisconnection(RasHandle handle, WakeEvent& wake) override;
  // The last withdrawal releases the watcher's wait at the provider, so it
  // ends at once.
  void CancelDisconnectionNotice(WakeEvent& wake) override;

  // What the program wrote (texts UTF-8), for tests.
  std::optional<ras_service::StoredEntry> Entry(const std::string& name, const std::string& phonebook);
  std::optional<ras_service::StoredCredentials> Credentials(const std::string& name,
                                                            const std::string& phonebook);

 private:
  struct Registration {
    RasHandle handle;
    WakeEvent* wake;
  };
  void DeliverReports(RasHandle handle, uint64_t first, RasNotifier notifier);
  // A query that changes nothing when repeated, asked up to kQueryAttempts
  // times until the provider answers.
  std::optional<std::vector<sandbox_wire::Words>> AskAnswered(const std::string& path,
                                                              const sandbox_wire::Params& params);
  bool Ended(RasHandle handle);
  void WatchDisconnections(uint64_t after, uint64_t watch);
  // Starts a worker counted among those the destructor waits for.
  void StartCounted(std::function<void()> routine);

  const SandboxClient provider_;
  Runtime& runtime_;
  std::mutex mutex_;
  ras_service::PhonebookStore phonebooks_;
  std::set<RasHandle> hungUp_;  // handles whose reports are no longer wanted
  std::condition_variable idle_;
  int deliverers_ = 0;
  bool closing_ = false;
  std::mutex registering_;  // one registration or withdrawal at a time
  std::vector<Registration> registrations_;
  bool watching_ = false;  // the watcher runs
  uint64_t watch_ = 0;     // its name at the provider
  uint64_t watchNames_;    // where the names of this client's watchers count from
};

}  // namespace rv
