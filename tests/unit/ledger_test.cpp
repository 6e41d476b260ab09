// The address ledger: its section of rovanta-control.ini, the file's rows
// written and read back (byte order mark, quoting, a row torn by a crash),
// and the reuse window in both comparison modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "control/control_file.h"
#include "control/report_page.h"
#include "ledger/ledger.h"
#include "platform/posix/files_posix.h"
#include "support/file_bytes.h"

namespace rv {
namespace {

// One [Ledger] text and what ParseLedgerSection must make of it: whether it is on, its days and
// giveUpAfter, and the problem messages in order.
struct SectionCase {
  const char* name;
  std::string text;
  bool on;
  // The cases expect 30 days and 0 for giveUpAfter when a key is absent, and -1 in whichever of
  // the two had its text rejected.
  int days, giveUpAfter;
  std::vector<std::string> problems;
};

TEST(LedgerSection, ReadsTheRules) {
  // Only Enabled under [Ledger] turns the ledger on, and keys and section names match in any case.
  // The Enabled of [Control] is ignored, and every rejected value leaves the ledger off.
  const std::vector<SectionCase> cases = {
      {"no section: off", "[Control]\nEnabled=1\n", false, 30, 0, {}},
      {"off", "[Ledger]\nEnabled=0\nDays=x\n", false, 30, 0, {}},
      {"on with defaults", "[Ledger]\r\nEnabled=1\r\n", true, 30, 0, {}},
      {"on with values, any case", "[ledger]\nenabled=yes\nDAYS=7\nGiveUpAfter=5\n", true, 7, 5, {}},
      {"Days=0 and GiveUpAfter=0", "[Ledger]\nEnabled=1\nDays=0\nGiveUpAfter=0\n", true, 0, 0, {}},
      {"the control section's Enabled does not count", "[Control]\nEnabled=1\n[Ledger]\nDays=3\n", false, 30, 0, {}},
      {"Enabled neither", "[Ledger]\nEnabled=maybe\n", false, 30, 0, {"[Ledger] Enabled=maybe 应为 1（开启）或 0（关闭）。"}},
      {"negative Days", "[Ledger]\nEnabled=1\nDays=-1\n", false, -1, 0, {"Days=-1 应为 0 到 36500 之间的整数。"}},
      {"Days too big", "[Ledger]\nEnabled=1\nDays=36501\n", false, -1, 0, {"Days=36501 应为 0 到 36500 之间的整数。"}},
      {"GiveUpAfter not a number", "[Ledger]\nEnabled=1\nGiveUpAfter=3x\n", false, 30, -1,
       {"GiveUpAfter=3x 应为 0 到 1000000 之间的整数。"}},
  };
  for (const SectionCase& c : cases) {
    const LedgerSettings s = ParseLedgerSection(c.text);
    EXPECT_EQ(s.On(), c.on) << c.name;
    EXPECT_EQ(s.days, c.days) << c.name;
    EXPECT_EQ(s.giveUpAfter, c.giveUpAfter) << c.name;
    EXPECT_EQ(s.problems, c.problems) << c.name;
  }
  // LedgerNotice puts a fixed first line before the section's problems, joined by CRLF.
  EXPECT_EQ(LedgerNotice(ParseLedgerSection("[Ledger]\nEnabled=1\nDays=-1\n")),
            "rovanta-control.ini：IP 记录簿没有开启。\r\nDays=-1 应为 0 到 36500 之间的整数。");
  // The control interface reads the same file as it did.
  EXPECT_TRUE(ParseControlFile("[Ledger]\nEnabled=1\n[Control]\nEnabled=1\nPort=19000\n").On());
}

// Builds a row with fixed fields so that each test varies only the address, time, repeat flag and
// city. tookMs 4321 is the last field every expected line ends with.
LedgerRow Row(std::string address, LocalTime time, bool repeat = false, std::string city = "上海") {
  LedgerRow row;
  row.time = time;
  row.edition = "dynamic";
  row.server = "sh1.example.test";
  row.city = std::move(city);
  row.protocol = "PPTP";
  row.address = std::move(address);
  row.region = "上海市 电信";
  row.repeat = repeat;
  row.tookMs = 4321;
  return row;
}

// Most cases treat this time as now. LedgerLine writes it as 2026-12-13T12:00:00+08:00.
constexpr LocalTime kNoon{2026, 12, 13, 12, 0, 0};

TEST(LedgerText, QuotesWhatNeedsIt) {
  struct Case {
    std::string city, field;
  };
  // A field is quoted when it holds a comma, a quote or a line break. Inner quotes are doubled,
  // and CR and LF each become a space, so "two\r\nlines" reads back with two spaces.
  const std::vector<Case> cases = {
      {"上海", "上海"},
      {"Shanghai, Pudong", "\"Shanghai, Pudong\""},
      {"the \"east\" one", "\"the \"\"east\"\" one\""},
      {"two\r\nlines", "\"two  lines\""},
  };
  for (const Case& c : cases) {
    const std::string line = LedgerLine(Row("1.2.3.4", kNoon, false, c.city));
    // The eighth field is the verdict: new for a row whose repeat flag is false.
    EXPECT_EQ(line, "2026-12-13T12:00:00+08:00,dynamic,sh1.example.test," + c.field +
                        ",PPTP,1.2.3.4,上海市 电信,new,4321\r\n");
    const std::vector<LedgerRow> back = ParseLedger(line);
    ASSERT_EQ(back.size(), 1u) << c.city;
    // Every city reads back exactly as given except the one with a line break, which comes back
    // with spaces.
    EXPECT_EQ(back[0].city, c.city.find('\n') == std::string::npos ? c.city : "two  lines");
    EXPECT_EQ(back[0].address, "1.2.3.4");
  }
}

TEST(LedgerText, SkipsTornAndMalformedRows) {
  const std::string a = LedgerLine(Row("1.1.1.1", kNoon));
  const std::string b = LedgerLine(Row("2.2.2.2", kNoon, true));
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> addresses;
    int64_t skipped;
  };
  // The file's start: the three byte order mark bytes, kLedgerHeader, then CRLF.
  const std::string head = "\xEF\xBB\xBF" + std::string(kLedgerHeader) + "\r\n";
  // A row counts only when it ends with LF, has exactly nine fields, a valid time and a known
  // verdict. Any other row is dropped and counted in skipped, and a torn row never swallows the
  // row after its LF.
  const std::vector<Case> cases = {
      {"header only", head, {}, 0},
      {"two rows", head + a + b, {"1.1.1.1", "2.2.2.2"}, 0},
      {"no byte order mark", std::string(kLedgerHeader) + "\r\n" + a, {"1.1.1.1"}, 0},
      {"last row torn", head + a + b.substr(0, 30), {"1.1.1.1"}, 1},
      {"last row without its LF", head + a + b.substr(0, b.size() - 1), {"1.1.1.1"}, 1},
      {"torn row ended by the next run's LF", head + a.substr(0, a.size() - 6) + "\n" + b, {"2.2.2.2"}, 1},
      {"wrong verdict", head + "2026-12-13T12:00:00+08:00,d,s,c,PPTP,1.1.1.1,r,maybe,1\r\n" + b, {"2.2.2.2"}, 1},
      {"bad time", head + "2026-13-13T12:00:00+08:00,d,s,c,PPTP,1.1.1.1,r,new,1\r\n", {}, 1},
      {"too many fields", head + "2026-12-13T12:00:00+08:00,d,s,c,PPTP,1.1.1.1,r,new,1,9\r\n", {}, 1},
      {"open quote", head + "2026-12-13T12:00:00+08:00,d,s,\"c,PPTP,1.1.1.1,r,new,1\r\n", {}, 1},
  };
  for (const Case& c : cases) {
    // -1 is never a real count, so the check below also proves that ParseLedger wrote skipped.
    int64_t skipped = -1;
    std::vector<std::string> got;
    for (const LedgerRow& r : ParseLedger(c.text, &skipped)) got.push_back(r.address);
    EXPECT_EQ(got, c.addresses) << c.name;
    EXPECT_EQ(skipped, c.skipped) << c.name;
  }
}

TEST(LedgerText, TimesRoundTrip) {
  EXPECT_EQ(ClockSeconds({1970, 1, 1, 0, 0, 0}), 0);
  // 2000 is a leap year, so 28 February to 1 March is two days, not one.
  EXPECT_EQ(ClockSeconds({2000, 3, 1, 0, 0, 0}) - ClockSeconds({2000, 2, 28, 0, 0, 0}), 2 * kSecondsPerDay);
  const auto t = ParseIsoTime("2026-12-13T14:05:09+08:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->hour, 14);
  EXPECT_EQ(t->second, 9);
  // A Z suffix and a space in place of T both fail to parse.
  EXPECT_FALSE(ParseIsoTime("2026-12-13T14:05:09Z"));
  EXPECT_FALSE(ParseIsoTime("2026-12-13 14:05:09+08:00"));
}

TEST(LedgerReport, FiguresOverTheWindowWithoutTheLocale) {
  EXPECT_EQ(Percent(1, 8), "12.5%");
  EXPECT_EQ(Percent(2, 3), "66.7%");
  EXPECT_EQ(Percent(3, 3), "100.0%");
  EXPECT_EQ(Percent(0, 0), "-");
  // Ten days back exactly is in the window, a second more is not.
  const LedgerView view{{Row("1.2.3.4", {2026, 12, 3, 11, 59, 59}, true), Row("1.2.3.4", {2026, 12, 3, 12, 0, 0}),
                         Row("1.2.3.5", kNoon, true), Row("1.2.4.5", kNoon)},
                        10, kNoon};
  // With a 10-day window ending at noon, the repeat row at 11:59:59 ten days back falls out. That
  // leaves three rows: one repeat, three distinct addresses, and two three-group keys, 1.2.3 and
  // 1.2.4.
  const WindowFigures f = FiguresOf(view);
  EXPECT_EQ(f.rows, 3);
  EXPECT_EQ(f.repeats, 1);
  EXPECT_EQ(f.uniqueAddresses, 3);
  EXPECT_EQ(f.uniqueThreeGroups, 2);
}

TEST(LedgerReport, EachAddressTextCountsOnceWhetherKeptAsANumberOrAsText) {
  // Dotted addresses are kept as numbers: a text with a leading zero, a
  // group past 255 or a fourth dot must not meet another address's number.
  const std::vector<std::string> addresses = {
      "1.2.3.4", "01.2.3.4", "1.2.3.04", "1.2.3.x", "1.2.3",   "0.0.0.0",        "255.255.255.255",
      "256.1.1.1", "1.2.3.4.5", "fe80::1", "",      ".5",      "::ffff:1.2.3.4", "1.2.3.4"};
  // Three groups: 1.2.3, 01.2.3, 1.2, 0.0.0, 255.255.255, 256.1.1, 1.2.3.4, "" and ::ffff:1.2.3.
  constexpr WindowFigures kAll{14, 0, 13, 9};
  // kept is the in-memory counter and rows the list SummaryOf reads. Both get the same input and
  // must give the same figures.
  ReportRows kept;
  std::vector<LedgerRow> rows;
  const auto add = [&](LocalTime at) {
    for (const std::string& address : addresses) {
      rows.push_back(Row(address, at));
      kept.Add(ClockSeconds(at), address, false);
    }
  };
  const auto expect = [&](LocalTime now, WindowFigures want, const char* when) {
    // Both summaries use a one-day window. At 13:00 the rows are an hour old, and three days later
    // all of them are out.
    const WindowFigures got = kept.Summary(now, 1).window, read = SummaryOf(rows, 1, now).window;
    for (const auto& [g, r, w] : {std::tuple{got.rows, read.rows, want.rows},
                                  {got.uniqueAddresses, read.uniqueAddresses, want.uniqueAddresses},
                                  {got.uniqueThreeGroups, read.uniqueThreeGroups, want.uniqueThreeGroups}}) {
      EXPECT_EQ(g, w) << when;
      EXPECT_EQ(r, w) << when;
    }
  };
  add({2026, 12, 10, 12, 0, 0});
  expect({2026, 12, 10, 13, 0, 0}, kAll, "as added");
  expect({2026, 12, 13, 12, 0, 0}, {}, "let go");  // and the texts' places freed
  add(kNoon);
  // Texts that left the window are counted afresh when added again, so the figures equal the first
  // ones.
  expect(kNoon, kAll, "added again");
}

TEST(NumberTable, KeepsFindsAndErasesAsAMapDoes) {
  // Keys from a narrow range crowd into runs that erasing must keep whole.
  NumberTable<int> table;
  std::map<uint32_t, int> map;
  uint32_t seed = 12345;
  for (int step = 0; step < 20000; ++step) {
    // A linear congruential step. The key is the seed's bits from 8 up, mod 3000, and a seed
    // divisible by 3 means erase, about one step in three.
    seed = seed * 1664525u + 1013904223u;
    const uint32_t key = (seed >> 8) % 3000;
    if (seed % 3 == 0) {
      table.Erase(key);
      map.erase(key);
    } else {
      table[key] = step + 1;  // never 0, the free value
      map[key] = step + 1;
    }
    ASSERT_EQ(table.size(), map.size());
  }
  for (uint32_t key = 0; key < 3000; ++key) {
    const int* value = table.Find(key);
    const auto it = map.find(key);
    ASSERT_EQ(value != nullptr, it != map.end()) << key;
    if (value) {
      EXPECT_EQ(*value, it->second) << key;
    }
  }
}

// Real files whose appends can be refused, as while a spreadsheet has the
// ledger open, or cut short, as by a full disk.
class LockableFiles final : public FilesApi {
 public:
  // Forwards every call to a real FilesPosix in dir, except Append.
  explicit LockableFiles(std::string dir) : real_(std::move(dir)) {}
  std::string ProgramDir() override { return real_.ProgramDir(); }
  bool WriteWhole(const std::string& path, std::string_view bytes) override { return real_.WriteWhole(path, bytes); }
  std::string ReadWhole(const std::string& path, size_t maxBytes) override { return real_.ReadWhole(path, maxBytes); }
  bool Remove(const std::string& path) override { return real_.Remove(path); }
  bool Replace(const std::string& from, const std::string& to) override { return real_.Replace(from, to); }
  // locked refuses an append whole. tearNext writes the first half of the bytes, reports failure
  // and clears itself, so only one append is torn.
  bool Append(const std::string& path, std::string_view bytes) override {
    if (locked) return false;
    if (!tearNext) return real_.Append(path, bytes);
    tearNext = false;
    real_.Append(path, bytes.substr(0, bytes.size() / 2));
    return false;
  }

  bool locked = false, tearNext = false;

 private:
  FilesPosix real_;
};

class LedgerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, giving each test its own folder, and TearDown removes
    // it with all its contents.
    char folder[] = "/tmp/rovanta-ledger-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    dir_ = folder;
    files_ = std::make_unique<LockableFiles>(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path() const { return dir_ + "/" + kLedgerFileName; }
  std::unique_ptr<Ledger> Open() {
    // The ledger gets its path joined with a backslash and Path() the same name joined with a
    // slash. The tests read through Path() what the ledger wrote.
    auto ledger = std::make_unique<Ledger>(*files_, dir_ + "\\" + kLedgerFileName);
    ledger->Load();
    return ledger;
  }
  std::vector<std::string> AddressesInTheFile() {
    std::vector<std::string> addresses;
    // A fresh ledger is opened for each call, so the addresses are those the next run would read
    // from the file.
    for (const LedgerRow& r : Open()->ReadRows()) addresses.push_back(r.address);
    return addresses;
  }

  std::string dir_;
  std::unique_ptr<LockableFiles> files_;
};

TEST_F(LedgerFile, RowsAreWrittenWithTheMarkAndHeaderAndReadBackByTheNextRun) {
  auto first = Open();
  ASSERT_TRUE(first->Append(Row("1.2.3.4", kNoon)));
  ASSERT_TRUE(first->Append(Row("5.6.7.8", {2026, 12, 13, 12, 5, 0}, true, "a,\"b\"")));
  // Raw bytes: the mark, then the header and CRLF, and the file ends on CRLF.
  const std::string bytes = test::ReadFileBytes(Path());
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.substr(3, kLedgerHeader.size() + 2), std::string(kLedgerHeader) + "\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  auto second = Open();
  // A second ledger reads the file written by the first. The quoted city and the repeat flag must
  // survive the round trip.
  const std::vector<LedgerRow> rows = second->ReadRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].city, "a,\"b\"");
  EXPECT_TRUE(rows[1].repeat);
  EXPECT_EQ(rows[1].tookMs, 4321);
  // Holds takes the address, the three-groups flag, now and the days. It must find a row loaded
  // from the file, not only rows this ledger appended.
  EXPECT_TRUE(second->Holds("5.6.7.8", false, kNoon, 1));
  ASSERT_TRUE(second->Append(Row("9.9.9.9", kNoon)));
  // One mark and one header however many runs wrote to it.
  const std::string after = test::ReadFileBytes(Path());
  // find and rfind agree only if the header appears once.
  EXPECT_EQ(after.find(kLedgerHeader), after.rfind(kLedgerHeader));
  EXPECT_EQ(Open()->ReadRows().size(), 3u);
}

TEST_F(LedgerFile, ATornLastRowIsSkippedAndNeverGluedToTheNext) {
  auto first = Open();
  ASSERT_TRUE(first->Append(Row("1.2.3.4", kNoon)));
  const std::string torn = LedgerLine(Row("5.6.7.8", kNoon)).substr(0, 40);
  // 40 bytes of a row with no line end, as a crash mid-write leaves.
  test::WriteFileBytes(Path(), test::ReadFileBytes(Path()) + torn);

  auto second = Open();
  EXPECT_FALSE(second->Holds("5.6.7.8", false, kNoon, 30));
  ASSERT_TRUE(second->Append(Row("9.9.9.9", kNoon)));
  EXPECT_EQ(AddressesInTheFile(), (std::vector<std::string>{"1.2.3.4", "9.9.9.9"}));
  // The next append begins with an LF, so the torn bytes end on their own line and the new row,
  // starting 2026, stays readable.
  EXPECT_NE(test::ReadFileBytes(Path()).find(torn + "\n2026"), std::string::npos);
}

TEST_F(LedgerFile, TheWindowAndBothComparisonModes) {
  auto ledger = Open();
  ASSERT_TRUE(ledger->Append(Row("10.20.30.40", {2026, 12, 3, 12, 0, 0})));  // ten days before noon
  ASSERT_TRUE(ledger->Append(Row("10.20.30.40", {2026, 11, 1, 12, 0, 0})));  // an older sighting
  ASSERT_TRUE(ledger->Append(Row("fe80::1", {2026, 12, 13, 11, 0, 0})));
  struct Case {
    const char* name;
    std::string address;
    bool threeGroups;
    LocalTime now;
    int days;
    bool held;
  };
  // For kNoon and Days=10 the window starts at 2026-12-03 12:00:00 inclusive, so the first row
  // sits exactly on its edge and one second later it is out. The November row is out in both
  // cases.
  const std::vector<Case> cases = {
      {"exactly Days days old", "10.20.30.40", false, kNoon, 10, true},
      {"a second older than Days days", "10.20.30.40", false, {2026, 12, 13, 12, 0, 1}, 10, false},
      {"well within", "10.20.30.40", false, kNoon, 30, true},
      {"Days=0: the ledger does not count", "10.20.30.40", false, kNoon, 0, false},
      {"other last group, whole address", "10.20.30.41", false, kNoon, 30, false},
      {"other last group, three groups", "10.20.30.41", true, kNoon, 30, true},
      {"other third group, three groups", "10.20.31.40", true, kNoon, 30, false},
      {"not a piece of a longer number", "110.20.30.40", false, kNoon, 30, false},
      {"three groups on its window edge", "10.20.30.9", true, {2026, 12, 13, 12, 0, 1}, 10, false},
      {"not dotted: kept as text", "fe80::1", false, kNoon, 1, true},
      {"empty address", "", false, kNoon, 30, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ledger->Holds(c.address, c.threeGroups, c.now, c.days), c.held) << c.name;
  // The same answers from the file read by the next run.
  auto next = Open();
  for (const Case& c : cases) EXPECT_EQ(next->Holds(c.address, c.threeGroups, c.now, c.days), c.held) << c.name;
}

TEST_F(LedgerFile, RowsTheFileRefusesAreWrittenInTheirPlaceOnceItTakesRowsAgain) {
  files_->locked = true;  // a spreadsheet has the file open from the start
  auto ledger = Open();
  EXPECT_FALSE(ledger->Append(Row("1.2.3.4", kNoon)));
  EXPECT_TRUE(ledger->Holds("1.2.3.4", false, kNoon, 30));  // the filter knows it all the same
  EXPECT_FALSE(std::filesystem::exists(Path()));
  files_->locked = false;
  ASSERT_TRUE(ledger->Append(Row("5.6.7.8", kNoon)));
  files_->tearNext = true;  // a write cut short: half a row on the disk
  EXPECT_FALSE(ledger->Append(Row("9.9.9.9", kNoon)));
  ASSERT_TRUE(ledger->Append(Row("7.7.7.7", kNoon)));
  EXPECT_EQ(AddressesInTheFile(), (std::vector<std::string>{"1.2.3.4", "5.6.7.8", "9.9.9.9", "7.7.7.7"}));
  int64_t torn = 0;
  const std::string text = test::ReadFileBytes(Path());
  ParseLedger(text, &torn);
  EXPECT_EQ(torn, 1);  // the half row, never glued to the next
  EXPECT_EQ(text.find(kLedgerHeader), text.rfind(kLedgerHeader));
}

// The report page from what the ledger keeps in memory is the page of the
// file read afresh, as rows are appended, refused, torn, and as the clock
// moves on (rows slide out of the window) or is set back.
TEST_F(LedgerFile, TheReportPageFromMemoryIsThePageOfTheFileReadAfresh) {
  // An earlier run's file, its last row torn by a crash: 80 rows over four
  // days, addresses and first three groups seen more than once.
  std::string text = "\xEF\xBB\xBF" + std::string(kLedgerHeader) + "\r\n";
  // Row i falls i/24 days after 10 December at hour i%24: 24 rows on each of the 10th, 11th and
  // 12th, and 8 on the 13th. Third groups cycle through 7 values and last groups through 5, and
  // every third row is a repeat.
  for (int i = 0; i < 80; ++i)
    text += LedgerLine(Row("10.0." + std::to_string(i % 7) + "." + std::to_string(i % 5),
                           {2026, 12, 10 + i / 24, i % 24, 7 * i % 60, 0}, i % 3 == 0));
  // A 40-byte torn row follows the 80 whole rows, and loading skips it.
  test::WriteFileBytes(Path(), text + LedgerLine(Row("9.9.9.9", kNoon)).substr(0, 40));
  LocalTime now = kNoon;
  constexpr int kDays = 2;  // as samePage takes by default
  Ledger ledger(*files_, dir_ + "\\" + kLedgerFileName);
  // Load is given a time one day before the window start, 2026-12-10 12:00 here, and reports 80
  // rows read.
  ASSERT_EQ(ledger.Load(WindowStart(now, kDays) - kSecondsPerDay), 80);
  ControlStatus status;
  status.state = "connected";
  // Renders the report once from the ledger's in-memory summary and once from the file read
  // afresh, requires the two pages to be equal, and returns the figures of the file's reading.
  const auto samePage = [&](const std::string& when, int days = 2) {
    const LedgerSummary kept = ledger.Summary(now, days);
    const LedgerSummary read = SummaryOf(ledger.ReadRows(), days, now);
    EXPECT_EQ(ReportPage(status, &kept), ReportPage(status, &read)) << when;
    return read.window;
  };
  WindowFigures f = samePage("as loaded");
  // The window starts at 2026-12-11 12:00. The 12 rows of the 11th (hours 12 to 23), 24 of the
  // 12th and 8 of the 13th make 44; the 7 three-group keys are 10.0.0 to 10.0.6.
  EXPECT_EQ(f.rows, 44);  // from 2026-12-11T12:00 on
  EXPECT_EQ(f.uniqueThreeGroups, 7);
  samePage("the window of Days=0", 0);

  ASSERT_TRUE(ledger.Append(Row("10.0.1.1", {2026, 12, 13, 11, 30, 0}, true)));
  ASSERT_TRUE(ledger.Append(Row("fe80::1", {2026, 12, 13, 11, 40, 0})));
  ASSERT_TRUE(ledger.Append(Row(".5", {2026, 12, 13, 11, 41, 0})));
  ASSERT_TRUE(ledger.Append(Row("1.2.3.4", {2026, 12, 1, 0, 0, 0})));  // a row from long before the window
  samePage("rows appended");

  files_->locked = true;  // a spreadsheet has the file open: the page shows the file
  EXPECT_FALSE(ledger.Append(Row("172.16.0.1", kNoon)));
  // The refused row is in memory but not in the file, and the two pages must still agree.
  samePage("a row not in the file yet");
  files_->locked = false;
  files_->tearNext = true;
  EXPECT_FALSE(ledger.Append(Row("172.16.0.2", kNoon)));
  samePage("a row torn in the file");
  ASSERT_TRUE(ledger.Append(Row("172.16.0.3", {2026, 12, 13, 12, 0, 5})));
  f = samePage("the refused and torn rows written in their place");
  EXPECT_EQ(f.rows, 44 + 6);

  for (const LocalTime later : {LocalTime{2026, 12, 13, 23, 59, 59}, LocalTime{2026, 12, 14, 6, 0, 0},
                                LocalTime{2026, 12, 15, 11, 40, 0}, LocalTime{2026, 12, 16, 12, 0, 0}}) {
    now = later;
    // Each later now moves the window start forward, so rows leave it in time order.
    f = samePage("rows sliding out at " + IsoTime(now));
  }
  // At 16 December 12:00 the window starts on 14 December 12:00, after every row, so none is left.
  EXPECT_EQ(f.rows, 0);
  now = {2026, 12, 16, 0, 0, 0};  // set back less than a day behind the window: still in memory
  samePage("the clock set back a little");
  now = {2026, 12, 12, 0, 0, 0};  // set back further: the file is read again
  f = samePage("the clock set back days");
  // Reading the file again brings back rows inside the window that starts on 10 December.
  EXPECT_GT(f.rows, 0);
  ASSERT_TRUE(ledger.Append(Row("10.0.2.2", {2026, 12, 12, 0, 0, 0}, true)));
  samePage("a row after the file was read again");

  files_->locked = true;  // the file goes away while it refuses rows
  EXPECT_FALSE(ledger.Append(Row("172.16.0.4", now)));
  std::filesystem::remove(Path());
  files_->locked = false;
  ASSERT_TRUE(ledger.Append(Row("172.16.0.5", now)));
  f = samePage("a new file");
  EXPECT_EQ(f.rows, 2);
}

TEST_F(LedgerFile, AnUnwritableFileIsReportedAndTheAddressStillCounts) {
  std::filesystem::create_directory(Path());  // a folder where the file should be
  auto ledger = Open();
  // Append reports failure, yet Holds still finds the address, as in the locked case.
  EXPECT_FALSE(ledger->Append(Row("1.2.3.4", kNoon)));
  EXPECT_TRUE(ledger->Holds("1.2.3.4", false, kNoon, 30));
}

}  // namespace
}  // namespace rv
