/*
 * Picks one wake event, either the binding's or its own, and registers it with the service for
 * every connection. Wait then pauses on that event.
 */
#include "supervision/disconnection_notice.h"

#include <algorithm>

#include "platform/ras.h"

namespace rv {

DisconnectionNotice::DisconnectionNotice(App& app, LineSession& session) : app_(app), session_(session) {
  WorkerBinding* binding = CurrentBinding();
  if (binding && &binding->session() == &session && binding->wake()) {
    event_ = binding->wake();
  } else {
    own_ = app.rt().NewWakeEvent();
    event_ = own_.get();
  }
  // Registration counts only when the service returns 0. Otherwise Wait falls back to plain
  // session waits.
  registered_ = event_ && app.platform.ras->NotifyDisconnection(kAllConnections, *event_) == 0;
}

DisconnectionNotice::~DisconnectionNotice() {
  if (registered_) app_.platform.ras->CancelDisconnectionNotice(*event_);
}

bool DisconnectionNotice::Wait(Ticket ticket, int64_t ms) {
  if (!registered_) return session_.Wait(ticket, ms);
  if (!session_.Live(ticket)) return false;
  app_.rt().PauseOrWake(*event_, std::max<int64_t>(ms, 1));
  return session_.Live(ticket);
}

}  // namespace rv
