// The duplicate-address filter against a results log of 1,000, 10,000 and
// 100,000 address lines: the whole check as the address query runs it (the
// log read from the window once, the key searched), for an address that is
// not there (the full scan) and one found only in the last line, and for
// comparison the same search over a copy of the log. Then, in
// the simulator, the time from a row's connection to its logged address
// while the window cycles the list with recording and the filter on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "dynamic/duplicate_filter.h"
#include "support/dynamic_line.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Timing {
  double median, min;
};

std::string AddressLines(int lines, std::mt19937& random) {
  std::uniform_int_distribution<int> group(1, 223), host(1, 254);
  std::string log;
  for (int i = 0; i < lines; ++i)
    log += "\r\n当前IP：" + std::to_string(group(random)) + "." + std::to_string(host(random)) + "." +
           std::to_string(host(random)) + "." + std::to_string(host(random)) + "，地区：浙江省杭州市\r\n";
  return log;
}

// Median and least time in microseconds of `run`: on a busy machine the
// least is the cost of the work itself, the median what a user may see.
template <typename F>
Timing TimeUs(F&& run, int repetitions) {
  std::vector<double> us;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = Clock::now();
    run();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return {Median(us), *std::min_element(us.begin(), us.end())};
}

void PrintTiming(Timing t) { std::printf(" %8.0f (%6.0f) us", t.median, t.min); }

void CheckTimes() {
  std::mt19937 random(7);
  std::printf("duplicate check against the results log, median (least) of 51 runs\n");
  std::printf("%8s %9s %22s %22s %22s\n", "lines", "log bytes", "whole check, new addr", "found in last line",
              "over a copy, new addr");
  for (int lines : {1000, 10000, 100000}) {
    rv::test::DynamicLine line;
    line.Tick("选择框_启动过滤重复ip");
    std::string log = AddressLines(lines, random);
    log += "\r\n当前IP：250.1.2.3，地区：浙江省杭州市\r\n";  // the only line with this address
    line.W().SetText("编辑框_列表结果显示", log);
    bool wrong = false;
    // A new address: the check reads the log and scans all of it.
    const Timing whole = TimeUs(
        [&] { wrong |= rv::DuplicateIpFilter(line.world.app, "250.250.250.250"); }, 51);
    auto read = [&](auto&& reader) { return line.W().ReadText("编辑框_列表结果显示", reader); };
    const Timing last = TimeUs(
        [&] { wrong |= !read([](std::string_view text) { return rv::LogHolds(text, "250.1.2.3", rv::DuplicateMode::WholeAddress); }); }, 51);
    // For comparison: the same search over a copy of the log.
    const Timing copied = TimeUs(
        [&] { wrong |= rv::LogHolds(line.W().Text("编辑框_列表结果显示"), "250.250.250.250", rv::DuplicateMode::WholeAddress); }, 51);
    std::printf("%8d %9zu", lines, log.size());
    for (Timing t : {whole, last, copied}) PrintTiming(t);
    std::printf("%s\n", wrong ? "  WRONG RESULT" : "");
  }
}

void RowToLoggedAddress() {
  constexpr int kRows = 30;
  rv::test::DynamicLine line;
  std::vector<rv::test::ServerRow> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({"城市" + std::to_string(i), "1", "10.20.0." + std::to_string(i)});
  line.FillList(rows);
  int next = 0;
  line.echo.SetSource([&next] { return "60.1.2." + std::to_string(++next); });
  line.Click("选择框_启动过滤重复ip");
  line.W().SetText("编辑框_连断时间秒", "20");
  line.TickListCycling();
  line.Click("按钮_连接");
  std::vector<double> virtualMs, realUs;
  const auto mark = "当前IP：";
  size_t logged = 0;
  for (int row = 0; row < kRows; ++row) {
    if (!line.world.RunUntil([&] { return line.Connected(); }, 120000)) break;
    const int64_t connected = line.Now();
    const auto start = Clock::now();
    auto count = [&] {
      size_t n = 0;
      const std::string log = line.Log();
      for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++n;
      return n;
    };
    if (!line.world.RunUntil([&] { return count() > logged; }, 60000)) break;
    ++logged;
    virtualMs.push_back(static_cast<double>(line.Now() - connected));
    realUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    line.world.RunUntil([&] { return !line.Connected(); }, 120000);
  }
  if (virtualMs.empty()) {
    std::printf("row to logged address: no row was logged\n");
    return;
  }
  std::printf("row connected to its address logged, list cycling with recording and filter, %zu rows:\n",
              virtualMs.size());
  std::printf("  virtual: median %.0f ms, min %.0f ms, max %.0f ms (the row's 10 s wait from the dial comes first)\n",
              Median(virtualMs), *std::min_element(virtualMs.begin(), virtualMs.end()),
              *std::max_element(virtualMs.begin(), virtualMs.end()));
  std::printf("  real time to simulate it: median %.0f us\n", Median(realUs));
}

}  // namespace

int main() {
  CheckTimes();
  RowToLoggedAddress();
  return 0;
}
