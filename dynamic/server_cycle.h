#pragma once
// The dynamic line's rotating worker. With list cycling ticked it dials every
// server of the shown list in turn, skipping those under maintenance, and
// starts over at the end without limit; otherwise it is the timed
// reconnection of the one server. The mode is read at every turn.
#include "core/app.h"

namespace rv {

// The supervisor started by DynamicConnect, holding `ticket`'s lease. It
// ends once its ticket has ended (a disconnect, an exit, a later connect),
// touching nothing.
void ServerCycle(App& app, Ticket ticket);

}  // namespace rv
