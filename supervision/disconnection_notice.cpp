#include "supervision/disconnection_notice.h"

#include "platform/ras.h"
#include "supervision/line_ops.h"

namespace rv {

DisconnectionNotice::DisconnectionNotice(App& app) : app_(app), event_(app.rt().NewWakeEvent()) {
  registered_ = event_ && app.platform.ras->NotifyDisconnection(kAllConnections, *event_) == 0;
}

DisconnectionNotice::~DisconnectionNotice() {
  if (registered_) app_.platform.ras->CancelDisconnectionNotice(*event_);
}

bool DisconnectionNotice::WaitUnlessStopped(Line line, int64_t ms) {
  if (!registered_) return rv::WaitUnlessStopped(app_, line, ms);
  if (StopRequested(app_, line)) return false;
  app_.rt().PauseOrWake(*event_, ms);
  return !StopRequested(app_, line);
}

}  // namespace rv
