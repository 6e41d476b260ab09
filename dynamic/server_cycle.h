#pragma once
// The dynamic line's rotating worker. With list cycling ticked it dials every
// server of the shown list in turn, skipping those under maintenance, and
// starts over at the end without limit; otherwise it is the timed
// reconnection of the one server. The mode is read at every turn.
#include <cstdint>

#include "core/app.h"

namespace rv {

// Worker started by DynamicConnect for `run`. Only one cycle lives at a
// time: a cycle waits until the one before it has ended. It ends when it
// reads the stop flag as 1 (giving 编辑框_连断时间秒 back) or once a later
// connect has superseded its run (touching nothing).
void ServerCycle(App& app, int32_t run);

}  // namespace rv
