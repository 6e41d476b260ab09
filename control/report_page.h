#pragma once
// The control port's report page (GET /?key=KEY), for a browser: the line's
// state, the last 50 addresses, addresses per hour and rotation times as
// inline SVG charts, and over the ledger's reuse window the unique
// addresses, unique first three groups and the repeat rate. Nothing on it is
// fetched from elsewhere; it reloads itself every few seconds. Its figures
// are formatted by hand, so the system's locale changes none of them.
#include <string>

#include "control/line_control.h"

namespace rv {

inline constexpr int kReportRefreshS = 5;

// The figures over the reuse window of all the ledger's rows.
WindowFigures FiguresOf(const LedgerView& ledger);

// "12.5%": a per-mille share with one decimal; "-" when there is nothing.
std::string Percent(int64_t part, int64_t whole);

// The page; `ledger` null when the ledger is off.
std::string ReportPage(const ControlStatus& status, const LedgerSummary* ledger);

}  // namespace rv
