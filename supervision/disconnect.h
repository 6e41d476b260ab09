#pragma once
// Ending and renewing a line: the disconnect of either main window, the
// static line's timed reconnect loop, the drop test and the validators of
// the two interval boxes.
#include <functional>

#include "core/app.h"

namespace rv {

// Worker of 按钮_断开.
void Disconnect(App& app, Line line);
// Static window: drops and redials the line every period so that the
// public address changes; counts the cycles. The supervisor of `ticket`.
void TimedReconnectLoop(App& app, Ticket ticket);
// One cycle of timed reconnection of the line: wait 10 s, retry a failed
// dial on the next entry name, hold the connection for the period (querying
// the address when ticked), hang up and redial. Returns true when the
// redial was made and the caller counts a cycle; false once `ticket` ended.
bool TimedReconnectTurn(App& app, Line line, Ticket ticket);
// The period box's seconds (fraction dropped) less 20, in milliseconds; 0
// when the period is 20 or less.
int64_t PeriodHoldMs(Form& window);
// Worker of 按钮_测试: hangs up without raising the stop flag, so that the
// link monitor sees a real drop.
void DropTest(App& app, Line line);

// Lost-focus handlers of 编辑框_监控时间秒 and 编辑框_连断时间秒.
void ValidateMonitorInterval(App& app, Form& window);
void ValidateReconnectPeriod(App& app, Form& window);

// Tolerance of the interval comparisons.
inline constexpr double kIntervalTolerance = 0.0000001;

}  // namespace rv
