#pragma once
// What the report page shows of the ledger: the last 50 rows, the rows of
// each of the last 24 hours and the figures over the reuse window. Made from
// all the file's rows (SummaryOf), or kept up to date in memory as rows
// reach the file (ReportRows), so that a reload costs the same whatever the
// ledger's length.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/ledger_row.h"
#include "ledger/number_table.h"

namespace rv {

inline constexpr size_t kReportLastAddresses = 50;
inline constexpr int kReportHours = 24;

// Figures over the reuse window (the last `days` days; the last day when
// the window is 0).
struct WindowFigures {
  int64_t rows = 0, repeats = 0, uniqueAddresses = 0, uniqueThreeGroups = 0;
};

struct LedgerSummary {
  std::vector<LedgerRow> last;  // the file's last 50 rows, oldest first
  // New and repeat rows in each of the last 24 hours, the current one last.
  std::array<int64_t, kReportHours> newPerHour{}, repeatsPerHour{};
  WindowFigures window;
  int days = 0;
  LocalTime now{};
};

// The first second of the reuse window that ends at `now`.
int64_t WindowStart(const LocalTime& now, int days);

// The summary of all the rows of the file, oldest first.
LedgerSummary SummaryOf(const std::vector<LedgerRow>& rows, int days, const LocalTime& now);

// The summary kept in memory: fed each row as it reaches the file, it holds
// the rows from `floor` seconds on (their time, address and verdict), of
// which those in the window asked last are counted.
class ReportRows {
 public:
  explicit ReportRows(int64_t floor = INT64_MIN) : floor_(floor), countedFrom_(floor) {}
  // A row of the file (rows older than the floor are left out).
  void Add(int64_t seconds, std::string_view address, bool repeat);
  // The last rows are kept whole; Add counts them.
  void AddLast(LedgerRow row);
  // Whether the rows held answer a window that starts at `from`: false once
  // the clock went back further than the rows held (the file has them).
  bool Covers(int64_t from) const { return from >= floor_; }
  // The summary at `now` (Covers its window); rows a day older than the
  // window are let go.
  LedgerSummary Summary(const LocalTime& now, int days);

 private:
  // Rows held and rows counted of one address (or first three groups).
  struct Rows {
    int32_t held = 0, counted = 0;
    bool operator==(const Rows&) const = default;
  };
  // Dotted addresses and their first three groups, nearly all, are kept
  // under their number in flat tables; anything else under its text.
  struct Keys {
    NumberTable<Rows> numbers;
    std::unordered_map<std::string, Rows> texts;
  };
  // An address or first three groups as Keys keeps it.
  struct Key {
    std::optional<uint32_t> number;
    std::string_view text;  // without a number
  };
  // A row held: a dotted address as its number, any other as the place of
  // its text in otherTexts_.
  struct Held {
    int64_t seconds;
    uint32_t address;
    bool dotted, repeat;
  };
  static Rows& RowsOf(Keys& keys, const Key& key);
  static void LetGo(Keys& keys, const Key& key);
  // Calls each(keys, key, unique keys counted) for the row's address and its
  // first three groups (when it has a dot).
  template <typename Each>
  void EachKey(const Held& h, Each&& each);
  uint32_t KeepText(std::string_view address);
  void Count(const Held& h, int step);
  void CountFrom(int64_t from);

  int64_t floor_;        // every row of the file from here on is held
  int64_t countedFrom_;  // those from here on are counted
  std::deque<Held> held_;  // by time, once sorted
  bool sorted_ = true;
  size_t firstCounted_ = 0;  // held_[firstCounted_] is the first counted row, once sorted
  Keys addresses_, threeGroups_;
  std::vector<std::string> otherTexts_;  // the addresses of the rows held that are not dotted
  std::vector<uint32_t> freeTexts_;      // places in otherTexts_ free for the next
  int64_t uniqueAddresses_ = 0, uniqueThreeGroups_ = 0;  // keys with rows counted
  std::unordered_map<int64_t, std::array<int64_t, 2>> hours_;  // counted new and repeat rows of each hour
  int64_t rows_ = 0, repeats_ = 0;
  std::deque<LedgerRow> last_;
};

}  // namespace rv
