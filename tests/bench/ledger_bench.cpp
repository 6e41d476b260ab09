// The address ledger with 1,000,000 rows (addresses spread over 250,000
// first-three-groups, a city with a comma every tenth row): how long the
// program's start takes to read the file into its index, and how long one
// lookup takes, whole address and first three groups, and against indexes
// of 10,000, 100,000 and 1,000,000 addresses; and what a reload of the
// report page costs. Wall-clock; the read is the median and worst of 5 runs
// (a debug build is far slower than the release the program ships as).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/series.h"
#include "control/report_page.h"
#include "ledger/ledger.h"
#include "platform/posix/files_posix.h"
#include "support/file_bytes.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kRuns = 5;
constexpr int kLookups = 1000000;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Address(int i) {
  return std::to_string(1 + i % 223) + "." + std::to_string(i / 223 % 256) + "." + std::to_string(i / 7 % 256) +
         "." + std::to_string(i % 251);
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// A thousand reloads of the report page from what the ledger keeps, and
// whether the page is the one the file read whole makes.
void ReloadsFromMemory(rv::Ledger& ledger, int days, const rv::LocalTime& now) {
  rv::bench::Series reload;
  std::string page;
  for (int run = 0; run < 1000; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const rv::LedgerSummary summary = ledger.Summary(now, days);
    page = rv::ReportPage(rv::ControlStatus{}, &summary);
    reload.v.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  const rv::LedgerSummary fresh = rv::SummaryOf(ledger.ReadRows(), days, now);
  std::printf("report page from memory, Days=%d (%lld rows in the window): median %.3f ms, worst %.3f ms of 1000 "
              "reloads, %zu bytes, %s the page of the file read whole\n",
              days, static_cast<long long>(fresh.window.rows), reload.Median(), reload.Worst(), page.size(),
              page == rv::ReportPage(rv::ControlStatus{}, &fresh) ? "the same as" : "NOT the same as");
}

}  // namespace

int main() {
  char folder[] = "/tmp/rovanta-ledger-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string dir = folder;
  rv::FilesPosix files(dir);
  std::string text = "\xEF\xBB\xBF" + std::string(rv::kLedgerHeader) + "\r\n";
  for (int i = 0; i < kRows; ++i) {
    rv::LedgerRow row;
    row.time = {2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60};
    row.edition = "dynamic";
    row.server = "sh" + std::to_string(i % 40) + ".example.test";
    row.city = i % 10 ? "上海动态" + std::to_string(i % 300) : "Shanghai, Pudong";
    row.protocol = "PPTP";
    row.address = Address(i);
    row.region = "上海市 电信";
    row.repeat = i % 5 == 0;
    row.tookMs = 3000 + i % 5000;
    text += rv::LedgerLine(row);
  }
  rv::test::WriteFileBytes(dir + "/" + rv::kLedgerFileName, text);
  std::printf("ledger: %d rows, %.1f MB\n", kRows, static_cast<double>(text.size()) / 1e6);

  // Read as the program reads it with Days=30: the rows of December (83,333)
  // kept for the report page too.
  const rv::LocalTime now{2026, 12, 31, 0, 0, 0};
  rv::bench::Series read;
  int64_t rows = 0;
  std::unique_ptr<rv::Ledger> ledger;
  for (int run = 0; run < kRuns; ++run) {
    ledger = std::make_unique<rv::Ledger>(files, dir + "\\" + rv::kLedgerFileName);
    const auto start = std::chrono::steady_clock::now();
    rows = ledger->Load(rv::WindowStart(now, 30) - rv::kSecondsPerDay);
    read.v.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  std::printf("read at start: %lld rows, median %.0f ms, worst %.0f ms\n", static_cast<long long>(rows),
              read.Median(), read.Worst());

  for (bool three : {false, true}) {
    int held = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i) held += ledger->Holds(Address(i * 7 + 3), three, now, 30);
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    std::printf("lookup (%s): %.3f us each (address text made each time included), %d of %d held\n",
                three ? "first three groups" : "whole address", ms * 1000.0 / kLookups, held, kLookups);
  }
  // The report page over the million rows: as each reload made it before
  // (the file read whole), and as it makes it now, from what the ledger
  // keeps in memory; then with a window of a year, which holds every row.
  {
    rv::bench::Series before;
    size_t bytes = 0;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const rv::LedgerSummary summary = rv::SummaryOf(ledger->ReadRows(), 30, now);
      bytes = rv::ReportPage(rv::ControlStatus{}, &summary).size();
      before.v.push_back(Ms(std::chrono::steady_clock::now() - start));
    }
    std::printf("report page, the file read whole: median %.0f ms, worst %.0f ms, %zu bytes\n", before.Median(),
                before.Worst(), bytes);
    ReloadsFromMemory(*ledger, 30, now);
    // What the earlier reads freed goes back to the system first, or the
    // new ledger would reuse it unseen.
    malloc_trim(0);
    const double mbBefore = ResidentMb();
    rv::Ledger year(files, dir + "\\" + rv::kLedgerFileName);
    const auto start = std::chrono::steady_clock::now();
    year.Load(rv::WindowStart(now, 366) - rv::kSecondsPerDay);
    std::printf("read at start with Days=366 (every row kept for the page): %.0f ms, %.0f MB more resident (index and page)\n",
                Ms(std::chrono::steady_clock::now() - start), ResidentMb() - mbBefore);
    ReloadsFromMemory(year, 366, now);
  }
  // The page's rows alone, every row of the file in the window.
  {
    std::vector<std::pair<int64_t, std::string>> rows;
    for (const rv::LedgerRow& row : ledger->ReadRows()) rows.emplace_back(rv::ClockSeconds(row.time), row.address);
    malloc_trim(0);
    const double mbBefore = ResidentMb();
    const auto start = std::chrono::steady_clock::now();
    rv::ReportRows kept(rv::WindowStart(now, 366));
    for (size_t i = 0; i < rows.size(); ++i) kept.Add(rows[i].first, rows[i].second, i % 5 == 0);
    const rv::LedgerSummary summary = kept.Summary(now, 366);
    std::printf("the page's rows alone, %lld in the window: %.0f ms, %.0f MB more resident\n",
                static_cast<long long>(summary.window.rows), Ms(std::chrono::steady_clock::now() - start),
                ResidentMb() - mbBefore);
  }

  // The same lookup against indexes of 10,000 to 1,000,000 addresses: one
  // probe whatever the size.
  for (int size : {10000, 100000, 1000000}) {
    rv::LedgerIndex index;
    for (int i = 0; i < size; ++i) index.Add(Address(i), i);
    std::vector<std::string> asked;
    for (int i = 0; i < kLookups; ++i) asked.push_back(Address(i * 7 + 3));
    int held = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& address : asked) held += index.Newest(address, false).has_value();
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    std::printf("lookup in an index of %d addresses: %.3f us each, %d of %d held\n", size, ms * 1000.0 / kLookups,
                held, kLookups);
  }
  std::filesystem::remove_all(dir);
  return rows == kRows ? 0 : 1;
}
