#include "ledger/ledger.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace rv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kFields = 9;
// The most of the file read at start: far past a million rows.
constexpr size_t kMaxLedgerBytes = size_t{1} << 30;
// Rows kept while the file cannot be written (about 10 MB); later ones are
// only in the index until the file takes rows again.
constexpr size_t kMaxPendingRows = 100000;

void AppendField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c == '\r' || c == '\n' ? ' ' : c;
  }
  out += '"';
}

// Splits one line (without its CR LF) into its fields; false when a quote
// is left open or the count is not the ledger's.
bool SplitFields(std::string_view line, std::string_view (&plain)[kFields], std::string (&quoted)[kFields]) {
  size_t field = 0, at = 0;
  for (;; ++field) {
    if (field == kFields) return false;
    if (at < line.size() && line[at] == '"') {
      std::string& text = quoted[field];
      text.clear();
      for (++at;; ++at) {
        if (at >= line.size()) return false;
        if (line[at] != '"') {
          text += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
          text += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
      plain[field] = text;
      if (at == line.size()) break;
      if (line[at] != ',') return false;
      ++at;
    } else {
      const size_t comma = line.find(',', at);
      plain[field] = line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
  }
  return field + 1 == kFields;
}

bool Number(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// A line's fields as views (into the line, or into `quoted` for a quoted
// one), when it is a row of the ledger: nine fields, a time, a verdict and a
// whole number of milliseconds.
struct RowFields {
  std::string_view f[kFields];
  std::string quoted[kFields];
  LocalTime time{};
  int64_t tookMs = 0;
};

bool SplitRow(std::string_view line, RowFields& row) {
  if (!SplitFields(line, row.f, row.quoted)) return false;
  const std::optional<LocalTime> time = ParseIsoTime(row.f[0]);
  if (!time || (row.f[7] != "new" && row.f[7] != "repeat") || !Number(row.f[8], row.tookMs)) return false;
  row.time = *time;
  return true;
}

std::optional<LedgerRow> ParseRow(std::string_view line) {
  RowFields fields;
  if (!SplitRow(line, fields)) return std::nullopt;
  const std::string_view(&f)[kFields] = fields.f;
  LedgerRow row;
  row.time = fields.time;
  row.edition = f[1];
  row.server = f[2];
  row.city = f[3];
  row.protocol = f[4];
  row.address = f[5];
  row.region = f[6];
  row.repeat = f[7] == "repeat";
  row.tookMs = fields.tookMs;
  return row;
}

// Calls `row` with each complete line of the text (without its CR LF), the
// byte order mark and the header passed over; counts the torn ones.
template <typename Each>
void EachLine(std::string_view text, int64_t& torn, Each&& row) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  bool first = true;
  while (p < end) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // A line that ends without CR LF is a row a crash cut short (or the
    // line end the next run put after one): never a row.
    const bool whole = newline && newline > p && newline[-1] == '\r';
    const std::string_view line(p, whole ? static_cast<size_t>(newline - 1 - p) : 0);
    if (first && whole && line == kLedgerHeader) {
      // the header
    } else if (!whole) {
      if (newline != p) ++torn;
    } else {
      row(line);
    }
    first = false;
    p = newline ? newline + 1 : end;
  }
}

// `groups` dotted groups of 0 to 255 and nothing more; `plain`: each
// written as the program writes it (no leading zero), so that one number
// stands for one text.
bool ParseGroups(std::string_view text, int groups, bool plain, uint32_t& out) {
  uint32_t value = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (int group = 0; group < groups; ++group) {
    if (group > 0) {
      if (p == end || *p != '.') return false;
      ++p;
    }
    unsigned number = 0;
    const auto [next, error] = std::from_chars(p, end, number);
    if (error != std::errc() || next == p || next - p > 3 || number > 255 || (plain && *p == '0' && next - p > 1))
      return false;
    value = value << 8 | number;
    p = next;
  }
  out = value;
  return p == end;
}

// A dotted quad as the filter's index keys it ("01.2.3.4" is 1.2.3.4 too).
bool ParseQuad(std::string_view address, uint32_t& out) { return ParseGroups(address, 4, false, out); }

template <typename Key>
void KeepNewest(std::unordered_map<Key, int64_t>& map, Key&& key, int64_t seconds) {
  auto [it, added] = map.try_emplace(std::forward<Key>(key), seconds);
  if (!added && it->second < seconds) it->second = seconds;
}

template <typename Map, typename Key>
std::optional<int64_t> Find(const Map& map, const Key& key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::string_view FirstThreeGroups(std::string_view address) {
  const size_t lastDot = address.rfind('.');
  return lastDot == std::string_view::npos ? std::string_view() : address.substr(0, lastDot);
}

std::optional<uint32_t> DottedNumber(std::string_view text, int groups) {
  uint32_t number = 0;
  if (!ParseGroups(text, groups, true, number)) return std::nullopt;
  return number;
}

std::string IsoTime(const LocalTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+08:00", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string LedgerLine(const LedgerRow& row) {
  std::string out = IsoTime(row.time);
  for (std::string_view field : {std::string_view(row.edition), std::string_view(row.server),
                                 std::string_view(row.city), std::string_view(row.protocol),
                                 std::string_view(row.address), std::string_view(row.region)}) {
    out += ',';
    AppendField(out, field);
  }
  out += row.repeat ? ",repeat," : ",new,";
  out += std::to_string(row.tookMs);
  out += "\r\n";
  return out;
}

std::vector<LedgerRow> ParseLedger(std::string_view text, int64_t* skipped) {
  std::vector<LedgerRow> rows;
  int64_t bad = 0;
  EachLine(text, bad, [&](std::string_view line) {
    if (std::optional<LedgerRow> row = ParseRow(line)) rows.push_back(std::move(*row));
    else ++bad;
  });
  if (skipped) *skipped = bad;
  return rows;
}

int64_t ClockSeconds(const LocalTime& t) {
  // Days from 1970-01-01 of a proleptic Gregorian date.
  const int y = t.year - (t.month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = int64_t{era} * 146097 + doe - 719468;
  return days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

std::optional<LocalTime> ParseIsoTime(std::string_view s) {
  // 2026-12-13T14:05:09+08:00
  if (s.size() != 25 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
      s.substr(19) != "+08:00")
    return std::nullopt;
  const auto part = [&s](size_t at, size_t size, int& out) {
    const auto [end, error] = std::from_chars(s.data() + at, s.data() + at + size, out);
    return error == std::errc() && end == s.data() + at + size;
  };
  LocalTime t;
  if (!part(0, 4, t.year) || !part(5, 2, t.month) || !part(8, 2, t.day) || !part(11, 2, t.hour) ||
      !part(14, 2, t.minute) || !part(17, 2, t.second))
    return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
    return std::nullopt;
  return t;
}

void LedgerIndex::Add(std::string_view address, int64_t seconds) {
  uint32_t quad = 0;
  if (ParseQuad(address, quad)) {
    Keep(whole_[quad], seconds);
    Keep(three_[quad >> 8], seconds);
    return;
  }
  KeepNewest(otherWhole_, std::string(address), seconds);
  const std::string_view three = FirstThreeGroups(address);
  if (!three.empty()) KeepNewest(otherThree_, std::string(three), seconds);
}

void LedgerIndex::Reserve(size_t addresses) {
  whole_.Reserve(addresses);
  three_.Reserve(addresses / 4);
}

std::optional<int64_t> LedgerIndex::Newest(std::string_view address, bool threeGroups) const {
  uint32_t quad = 0;
  if (ParseQuad(address, quad)) {
    const NewestTime* newest = threeGroups ? three_.Find(quad >> 8) : whole_.Find(quad);
    return newest ? std::optional(newest->seconds) : std::nullopt;
  }
  if (!threeGroups) return Find(otherWhole_, std::string(address));
  const std::string_view three = FirstThreeGroups(address);
  return three.empty() ? std::nullopt : Find(otherThree_, std::string(three));
}

int64_t Ledger::ReadText(std::string_view text, LedgerIndex* index, ReportRows& report) {
  int64_t rows = 0, torn = 0;
  // Rows run about 100 bytes: room for as many addresses as the file can hold rows.
  if (index) index->Reserve(text.size() / 100);
  RowFields fields;
  std::deque<std::string_view> last;
  EachLine(text, torn, [&](std::string_view line) {
    // Only the time, the address and the verdict matter here: the other
    // fields are checked but not copied.
    if (!SplitRow(line, fields)) return;
    const int64_t seconds = ClockSeconds(fields.time);
    if (index) index->Add(fields.f[5], seconds);
    report.Add(seconds, fields.f[5], fields.f[7] == "repeat");
    last.push_back(line);
    if (last.size() > kReportLastAddresses) last.pop_front();
    ++rows;
  });
  for (std::string_view line : last) report.AddLast(*ParseRow(line));
  return rows;
}

int64_t Ledger::Load(int64_t reportFrom) {
  const std::string text = files_.ReadWhole(path_, kMaxLedgerBytes);
  LedgerIndex index;
  ReportRows report(reportFrom);
  const int64_t rows = ReadText(text, &index, report);
  std::lock_guard lock(mutex_);
  index_ = std::move(index);
  report_ = std::move(report);
  exists_ = !text.empty();
  freshLine_ = text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
  return rows;
}

bool Ledger::Append(const LedgerRow& row) {
  std::lock_guard lock(mutex_);
  // Seen is seen: the filter counts the address whether or not the file
  // took its row.
  index_.Add(row.address, ClockSeconds(row.time));
  if (pending_.size() < kMaxPendingRows) pending_.push_back(LedgerLine(row));
  return WritePending();
}

bool Ledger::WritePending() {
  if (unsure_) {
    unsure_ = false;
    exists_ = !files_.ReadWhole(path_, 1).empty();
    freshLine_ = !exists_;
    // Whatever became of the file, the report page reads it again at its
    // next reload.
    if (!exists_) report_ = ReportRows(INT64_MAX);
  }
  // One row an append: a failed one leaves at most that row torn, and no
  // row is written twice.
  while (!pending_.empty()) {
    std::string bytes;
    if (!exists_) bytes.append(kByteOrderMark).append(kLedgerHeader).append("\r\n");
    // After a torn row a lone LF ends it: read back, it is never a row, and
    // this one starts on a line of its own.
    else if (!freshLine_) bytes += '\n';
    bytes += pending_.front();
    if (!files_.Append(path_, bytes)) {
      unsure_ = true;  // the next attempt looks at the file again
      return false;
    }
    exists_ = true;
    freshLine_ = true;
    AddToReport(pending_.front());
    pending_.pop_front();
  }
  return true;
}

bool Ledger::Holds(std::string_view address, bool threeGroups, const LocalTime& now, int days) const {
  if (days <= 0 || address.empty()) return false;
  std::optional<int64_t> newest;
  {
    std::lock_guard lock(mutex_);
    newest = index_.Newest(address, threeGroups);
  }
  return newest && *newest >= ClockSeconds(now) - int64_t{days} * kSecondsPerDay;
}

std::vector<LedgerRow> Ledger::ReadRows() const {
  return ParseLedger(files_.ReadWhole(path_, kMaxLedgerBytes));
}

void Ledger::AddToReport(std::string_view line) {
  // The row as the file now holds it, read back as a fresh read would.
  line.remove_suffix(2);  // its CR LF
  std::optional<LedgerRow> row = ParseRow(line);
  if (!row) return;
  report_.Add(ClockSeconds(row->time), row->address, row->repeat);
  report_.AddLast(std::move(*row));
}

LedgerSummary Ledger::Summary(const LocalTime& now, int days) {
  std::lock_guard lock(mutex_);
  const int64_t from = WindowStart(now, days);
  if (!report_.Covers(from)) {
    // The clock went back past the rows held: read them again from the file
    // (from a day earlier still, so that a clock that wanders does not read
    // it on every reload).
    const std::string text = files_.ReadWhole(path_, kMaxLedgerBytes);
    ReportRows report(from - kSecondsPerDay);
    ReadText(text, nullptr, report);
    report_ = std::move(report);
  }
  return report_.Summary(now, days);
}

}  // namespace rv
