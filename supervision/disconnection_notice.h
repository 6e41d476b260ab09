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
  explicit DisconnectionNotice(App& app);
  // Withdraws the registration before the event goes.
  ~DisconnectionNotice();
  DisconnectionNotice(const DisconnectionNotice&) = delete;
  DisconnectionNotice& operator=(const DisconnectionNotice&) = delete;

  bool registered() const { return registered_; }
  // "Stop test, wait, stop test" (false when the stop flag was seen as 1);
  // a notice ends the wait early.
  bool WaitUnlessStopped(Line line, int64_t ms);

 private:
  App& app_;
  std::unique_ptr<WakeEvent> event_;
  bool registered_ = false;
};

}  // namespace rv
