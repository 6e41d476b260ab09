// The address ledger with 1,000,000 rows (addresses spread over 250,000
// first-three-groups, a city with a comma every tenth row): how long the
// program's start takes to read the file into its index, and how long one
// lookup takes, whole address and first three groups, and against indexes
// of 10,000, 100,000 and 1,000,000 addresses. Wall-clock; the read
// is the median and worst of 5 runs (a debug build is far slower than the
// release the program ships as).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

  rv::bench::Series read;
  int64_t rows = 0;
  std::unique_ptr<rv::Ledger> ledger;
  for (int run = 0; run < kRuns; ++run) {
    ledger = std::make_unique<rv::Ledger>(files, dir + "\\" + rv::kLedgerFileName);
    const auto start = std::chrono::steady_clock::now();
    rows = ledger->Load();
    read.v.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  std::printf("read at start: %lld rows, median %.0f ms, worst %.0f ms\n", static_cast<long long>(rows),
              read.Median(), read.Worst());

  const rv::LocalTime now{2026, 12, 31, 0, 0, 0};
  for (bool three : {false, true}) {
    int held = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i) held += ledger->Holds(Address(i * 7 + 3), three, now, 30);
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    std::printf("lookup (%s): %.3f us each (address text made each time included), %d of %d held\n",
                three ? "first three groups" : "whole address", ms * 1000.0 / kLookups, held, kLookups);
  }
  // The report page over the whole file, as each of its reloads reads it.
  {
    rv::bench::Series page;
    size_t bytes = 0;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      rv::LedgerView view{ledger->ReadRows(), 30, now};
      bytes = rv::ReportPage(rv::ControlStatus{}, &view).size();
      page.v.push_back(Ms(std::chrono::steady_clock::now() - start));
    }
    std::printf("report page (file read and page made): median %.0f ms, worst %.0f ms, %zu bytes\n", page.Median(),
                page.Worst(), bytes);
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
