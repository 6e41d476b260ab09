// rovanta-ledger.csv against any bytes. Reading never fails; every row read
// is written back by the program as one line that reads back as the same
// row (line breaks in a field become spaces); and the index holds each
// row's address from its time on; and what the report page keeps in memory,
// fed the rows one by one, is what it makes of them all at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/ledger.h"

namespace {

std::string Spaced(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

bool Same(const rv::LedgerRow& a, const rv::LedgerRow& b) {
  return rv::IsoTime(a.time) == rv::IsoTime(b.time) && Spaced(a.edition) == b.edition && Spaced(a.server) == b.server &&
         Spaced(a.city) == b.city && Spaced(a.protocol) == b.protocol && Spaced(a.address) == b.address &&
         Spaced(a.region) == b.region && a.repeat == b.repeat && a.tookMs == b.tookMs;
}

bool Same(const rv::LedgerSummary& a, const rv::LedgerSummary& b) {
  if (a.last.size() != b.last.size() || a.newPerHour != b.newPerHour || a.repeatsPerHour != b.repeatsPerHour ||
      a.window.rows != b.window.rows || a.window.repeats != b.window.repeats ||
      a.window.uniqueAddresses != b.window.uniqueAddresses || a.window.uniqueThreeGroups != b.window.uniqueThreeGroups)
    return false;
  for (size_t i = 0; i < a.last.size(); ++i)
    if (LedgerLine(a.last[i]) != LedgerLine(b.last[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int64_t skipped = -1;
  const std::vector<rv::LedgerRow> rows = rv::ParseLedger(text, &skipped);
  if (skipped < 0) std::abort();
  rv::LedgerIndex index;
  for (const rv::LedgerRow& row : rows) {
    const std::string line = rv::LedgerLine(row);
    int64_t again = -1;
    const std::vector<rv::LedgerRow> back = rv::ParseLedger(line, &again);
    if (back.size() != 1 || again != 0 || !Same(row, back[0])) std::abort();
    index.Add(row.address, rv::ClockSeconds(row.time));
    const std::optional<int64_t> newest = index.Newest(row.address, false);
    if (!row.address.empty() && (!newest || *newest < rv::ClockSeconds(row.time))) std::abort();
  }
  rv::ReportRows kept;
  for (const rv::LedgerRow& row : rows) {
    kept.Add(rv::ClockSeconds(row.time), row.address, row.repeat);
    kept.AddLast(row);
  }
  // At the times of the middle and the last row, with windows of a day and of 30.
  if (!rows.empty())
    for (const rv::LedgerRow* at : {&rows[rows.size() / 2], &rows.back()})
      for (int days : {30, 0})
        if (kept.Covers(rv::WindowStart(at->time, days)) &&
            !Same(kept.Summary(at->time, days), rv::SummaryOf(rows, days, at->time)))
          std::abort();
  return 0;
}
