#pragma once
// The service's notice that a connection has ended, waited on beside the
// monitor's check interval: a drop is then checked at once instead of at
// the next check. Registered for every connection, since the monitor checks
// its line by entry name; a notice for another connection costs one check.
// Where the service cannot notify, the waits are the plain pauses of before.
#include <cstdint>
#include <memory>

#include "core/app.h"

namespace rv {

class DisconnectionNotice {
 public:
  // Registers the wake event of the calling worker's binding, so that the
  // end of its ticket and the service's notice both end its waits.
  DisconnectionNotice(App& app, LineSession& session);
  // Withdraws the registration before the event goes.
  ~DisconnectionNotice();
  DisconnectionNotice(const DisconnectionNotice&) = delete;
  DisconnectionNotice& operator=(const DisconnectionNotice&) = delete;

  bool registered() const { return registered_; }
  // A wait of the ticket's (false when it has ended); a notice ends the
  // wait early.
  bool Wait(Ticket ticket, int64_t ms);

 private:
  App& app_;
  LineSession& session_;
  std::unique_ptr<WakeEvent> own_;  // for a thread without a binding
  WakeEvent* event_ = nullptr;
  bool registered_ = false;
};

}  // namespace rv
