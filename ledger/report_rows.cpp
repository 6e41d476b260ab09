/*
 * Builds the report page's figures in two ways. SummaryOf scans a whole row list once. ReportRows
 * keeps its rows in a time-ordered deque and moves one boundary, firstCounted_, so that only rows
 * crossing the window's start are counted in or out. Each held row raises a held count under its
 * address key and under its first-three-groups key. Counting moves a separate counted figure, and
 * each time that figure crosses zero the unique totals change by one. Summary calls CountFrom
 * first, which sorts out-of-order rows, shifts the boundary and drops rows more than a day before
 * the window.
 */
#include "ledger/report_rows.h"

#include <algorithm>
#include <unordered_set>

namespace rv {

namespace {

// The page counts the first three groups of any address with a dot (of
// ".5" too, as "").
bool HasThreeGroups(std::string_view address) { return address.find('.') != std::string_view::npos; }

// The hour a second falls in (rounded down, before 1970 too).
int64_t HourOf(int64_t seconds) { return seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600); }

// The hour of the first of the 24 the page shows.
int64_t FirstHour(const LocalTime& now) { return HourOf(ClockSeconds(now)) - (kReportHours - 1); }

// Rows a day older than the window stay held: a clock set back a little
// finds them without reading the file.
constexpr int64_t kHeldBeforeWindow = kSecondsPerDay;

}  // namespace

// A window of 0 or fewer days is taken as one day: with now at 100000 s and days 0, the window
// starts at 13600.
int64_t WindowStart(const LocalTime& now, int days) {
  return ClockSeconds(now) - int64_t{std::max(days, 1)} * kSecondsPerDay;
}

// With days of at least one, every hour bucket lies inside the window: rounding now down loses
// less than an hour, so the first bucket starts no earlier than now minus 24 hours.
LedgerSummary SummaryOf(const std::vector<LedgerRow>& rows, int days, const LocalTime& now) {
  LedgerSummary s;
  s.days = days;
  s.now = now;
  const size_t count = std::min(kReportLastAddresses, rows.size());
  // Copies the last min(50, size) rows, so an empty list gives an empty `last`.
  s.last.assign(rows.end() - static_cast<std::ptrdiff_t>(count), rows.end());
  const int64_t from = WindowStart(now, days), firstHour = FirstHour(now);
  std::unordered_set<std::string> addresses, threeGroups;
  for (const LedgerRow& r : rows) {
    const int64_t seconds = ClockSeconds(r.time);
    // The hour is relative to the first bucket: the current hour gives 23, and rows older than 24
    // hours come out negative and are not bucketed.
    const int64_t hour = HourOf(seconds) - firstHour;
    if (hour >= 0 && hour < kReportHours) (r.repeat ? s.repeatsPerHour : s.newPerHour)[static_cast<size_t>(hour)]++;
    if (seconds < from) continue;
    ++s.window.rows;
    s.window.repeats += r.repeat;
    addresses.insert(r.address);
    if (HasThreeGroups(r.address)) threeGroups.emplace(FirstThreeGroups(r.address));
  }
  s.window.uniqueAddresses = static_cast<int64_t>(addresses.size());
  s.window.uniqueThreeGroups = static_cast<int64_t>(threeGroups.size());
  return s;
}

ReportRows::Rows& ReportRows::RowsOf(Keys& keys, const Key& key) {
  // For a new key, operator[] and the map both insert an all-zero Rows. Add raises held straight
  // away, so no zero entry, which NumberTable reads as a free slot, is left behind.
  return key.number ? keys.numbers[*key.number] : keys.texts[std::string(key.text)];
}

void ReportRows::LetGo(Keys& keys, const Key& key) {
  // A key goes once no held row uses it; its counted figure is zero by then, because CountFrom
  // uncounts rows before letting them go.
  if (--RowsOf(keys, key).held > 0) return;
  if (key.number) keys.numbers.Erase(*key.number);
  else keys.texts.erase(std::string(key.text));
}

template <typename Each>
void ReportRows::EachKey(const Held& h, Each&& each) {
  if (h.dotted) {
    each(addresses_, Key{h.address, {}}, uniqueAddresses_);
    each(threeGroups_, Key{h.address >> 8, {}}, uniqueThreeGroups_);
    return;
  }
  const std::string& address = otherTexts_[h.address];
  each(addresses_, Key{std::nullopt, address}, uniqueAddresses_);
  if (!HasThreeGroups(address)) return;
  // "1.2.3" of "1.2.3.x" is the same first three groups as of "1.2.3.4".
  const std::string_view three = FirstThreeGroups(address);
  const std::optional<uint32_t> number = DottedNumber(three, 3);
  each(threeGroups_, Key{number, number ? std::string_view() : three}, uniqueThreeGroups_);
}

uint32_t ReportRows::KeepText(std::string_view address) {
  // Freed places are reused, last freed first, so otherTexts_ grows no larger than the most
  // non-dotted rows held at one time.
  if (freeTexts_.empty()) {
    otherTexts_.emplace_back(address);
    return static_cast<uint32_t>(otherTexts_.size() - 1);
  }
  const uint32_t at = freeTexts_.back();
  freeTexts_.pop_back();
  otherTexts_[at] = address;
  return at;
}

void ReportRows::Count(const Held& h, int step) {
  rows_ += step;
  repeats_ += h.repeat ? step : 0;
  EachKey(h, [step](Keys& keys, const Key& key, int64_t& unique) {
    Rows& rows = RowsOf(keys, key);
    const int32_t before = rows.counted;
    rows.counted += step;
    // unique changes only when counted crosses zero: a key's first counted row adds one, and
    // uncounting its last row takes one away.
    unique += (rows.counted > 0) - (before > 0);
  });
  const int64_t hour = HourOf(h.seconds);
  std::array<int64_t, 2>& rows = hours_[hour];
  rows[h.repeat] += step;
  // Empty hours are erased, so hours_ holds only the hours that have counted rows.
  if (rows[0] == 0 && rows[1] == 0) hours_.erase(hour);
}

void ReportRows::Add(int64_t seconds, std::string_view address, bool repeat) {
  // Rows older than the floor are not held; for an earlier window, Covers then answers false.
  if (seconds < floor_) return;
  const std::optional<uint32_t> number = DottedNumber(address, 4);
  const Held h{seconds, number ? *number : KeepText(address), number.has_value(), repeat};
  EachKey(h, [](Keys& keys, const Key& key, int64_t&) { ++RowsOf(keys, key).held; });
  // Rows come in time order but for a clock set back (and in any order in
  // a file made by hand): those are sorted into their place when next asked.
  sorted_ = sorted_ && (held_.empty() || held_.back().seconds <= seconds);
  held_.push_back(h);
  // A sorted row below countedFrom_ is the newest and therefore comes after every other uncounted
  // row, so firstCounted_ steps past it. Out of order, CountFrom finds firstCounted_ again
  // instead.
  if (seconds >= countedFrom_) Count(h, 1);
  else if (sorted_) ++firstCounted_;
}

void ReportRows::AddLast(LedgerRow row) {
  last_.push_back(std::move(row));
  if (last_.size() > kReportLastAddresses) last_.pop_front();
}

void ReportRows::CountFrom(int64_t from) {
  if (!sorted_) {
    // std::sort is not stable, so rows of the same second may change order; only their times
    // matter here.
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.seconds < b.seconds; });
    firstCounted_ = static_cast<size_t>(
        std::partition_point(held_.begin(), held_.end(), [this](const Held& h) { return h.seconds < countedFrom_; }) -
        held_.begin());
    sorted_ = true;
  }
  while (firstCounted_ < held_.size() && held_[firstCounted_].seconds < from) Count(held_[firstCounted_++], -1);
  while (firstCounted_ > 0 && held_[firstCounted_ - 1].seconds >= from) Count(held_[--firstCounted_], 1);
  // By here, exactly the held rows from `from` on are counted, whichever way the window moved.
  countedFrom_ = from;
  // The floor never goes back. For example, from 200000 sets a floor of 113600.
  floor_ = std::max(floor_, from - kHeldBeforeWindow);
  while (!held_.empty() && held_.front().seconds < floor_) {
    const Held& h = held_.front();
    EachKey(h, [](Keys& keys, const Key& key, int64_t&) { LetGo(keys, key); });
    if (!h.dotted) {
      std::string().swap(otherTexts_[h.address]);
      freeTexts_.push_back(h.address);
    }
    held_.pop_front();
    // Each dropped row lies below the floor and so before `from`, which makes it uncounted and
    // ahead of firstCounted_, so firstCounted_ drops with it.
    --firstCounted_;
  }
}

LedgerSummary ReportRows::Summary(const LocalTime& now, int days) {
  CountFrom(WindowStart(now, days));
  LedgerSummary s;
  s.days = days;
  s.now = now;
  s.last.assign(last_.begin(), last_.end());
  const int64_t firstHour = FirstHour(now);
  for (int i = 0; i < kReportHours; ++i) {
    // hours_ is keyed by absolute hour, so the 24 buckets are looked up from firstHour on; an hour
    // without counted rows stays zero.
    const auto it = hours_.find(firstHour + i);
    if (it == hours_.end()) continue;
    s.newPerHour[static_cast<size_t>(i)] = it->second[0];
    s.repeatsPerHour[static_cast<size_t>(i)] = it->second[1];
  }
  s.window = {rows_, repeats_, uniqueAddresses_, uniqueThreeGroups_};
  return s;
}

}  // namespace rv
