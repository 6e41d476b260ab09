#pragma once
// The address ledger, rovanta-ledger.csv beside the program: every address
// the address query found, new or turned away as a repeat, kept across runs
// so the duplicate filter can refuse an address used days ago. A spreadsheet
// opens the file as it is: UTF-8 with a byte order mark, CR LF, a header.
// Rows are appended and flushed one by one; a row torn by a crash is
// skipped when the file is read, and the next row starts on a line of its own.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/ledger_row.h"
#include "ledger/number_table.h"
#include "ledger/report_rows.h"

namespace rv {

class FilesApi;

inline constexpr const char* kLedgerFileName = "rovanta-ledger.csv";
inline constexpr std::string_view kLedgerHeader =
    "time,edition,server,city,protocol,address,region,verdict,took_ms";

// One row as the file holds it, CR LF included; a field with a comma, a
// quote or a line break is quoted (line breaks become spaces first).
std::string LedgerLine(const LedgerRow& row);
// The rows of the file's text, oldest first: the byte order mark and the
// header passed over; a row that does not end with CR LF (torn by a crash)
// or does not parse is skipped. `skipped`, when given, counts those.
std::vector<LedgerRow> ParseLedger(std::string_view text, int64_t* skipped = nullptr);

// The ledger's in-memory index: for each address and each first three
// groups, the newest time it was seen. Looking one up costs one hash probe.
class LedgerIndex {
 public:
  void Add(std::string_view address, int64_t seconds);
  void Reserve(size_t addresses);
  // The newest time of the address (threeGroups: of its first three groups).
  std::optional<int64_t> Newest(std::string_view address, bool threeGroups) const;
  size_t Addresses() const { return whole_.size() + otherWhole_.size(); }
  size_t ThreeGroups() const { return three_.size() + otherThree_.size(); }

 private:
  struct NewestTime {
    int64_t seconds = INT64_MIN;  // never a row's time
    bool operator==(const NewestTime&) const = default;
  };
  static void Keep(NewestTime& newest, int64_t seconds) { newest.seconds = std::max(newest.seconds, seconds); }
  // Dotted-quad addresses, the common case, are kept as numbers; anything
  // else under its text.
  NumberTable<NewestTime> whole_, three_;
  std::unordered_map<std::string, int64_t> otherWhole_, otherThree_;
};

// The ledger beside the program: read once at start, then appended to.
// Safe to use from any thread.
class Ledger {
 public:
  Ledger(FilesApi& files, std::string path) : files_(files), path_(std::move(path)) {}

  // Reads the file into the index, and its rows from `reportFrom` seconds
  // on into what the report page shows; a missing file is an empty ledger.
  // Returns the rows read.
  int64_t Load(int64_t reportFrom = INT64_MIN);
  // Adds the row to the index and appends it to the file (made first with
  // its byte order mark and header). False when the file cannot be written
  // now (a spreadsheet that has it open locks it): the row is kept and
  // written, in its place, before the next row that finds the file writable.
  bool Append(const LedgerRow& row);
  // Whether the address (or its first three groups) was seen within `days`
  // days before `now`: a row exactly `days` days old still counts.
  bool Holds(std::string_view address, bool threeGroups, const LocalTime& now, int days) const;
  // The rows of the file as it is now (for the control routes).
  std::vector<LedgerRow> ReadRows() const;
  // What the report page shows at `now` with a reuse window of `days` days,
  // from memory: the file is read again only when the clock went back more
  // than a day behind the window last asked.
  LedgerSummary Summary(const LocalTime& now, int days);
  const std::string& path() const { return path_; }

 private:
  FilesApi& files_;
  const std::string path_;
  mutable std::mutex mutex_;
  LedgerIndex index_;
  bool WritePending();
  // A row just written to the file, for the report.
  void AddToReport(std::string_view line);
  // Reads the file's text into `index` (when given) and `report`.
  static int64_t ReadText(std::string_view text, LedgerIndex* index, ReportRows& report);

  bool exists_ = false;
  bool freshLine_ = true;  // the file ends with CR LF (or is empty)
  bool unsure_ = false;    // an append failed: whether the file exists is unknown
  std::deque<std::string> pending_;  // rows not written yet, oldest first
  ReportRows report_;                // the file's rows as the report page shows them
};

}  // namespace rv
