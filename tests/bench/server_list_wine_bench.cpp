// How soon the real 64-bit program under Wine shows the whole server list in
// list 1, for 100, 1,000 and 10,000 cities with as many speed lines from the
// sandbox provider: from a click on 按钮_刷新服务器列表 until the list holds
// every row (rows) and until it has drawn them (painted), timed inside the
// driver on the performance counter. The download, the speed list, parsing,
// the index and the list view's filling are all in it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/series.h"
#include "core/controls.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;

constexpr int kRuns = 7;

using bench::Series;

void Measure(WineHost& host, sandbox::Provider& provider, int count) {
  provider.RunCommand("cities " + std::to_string(count) + " maintenance 7");
  const std::string dir = PrepareProgramFolder(host, "dynamic", SandboxFiles(provider));
  WineProcess program(dir + "/Rovanta.exe", {}, EnvVars{}, false, dir);
  Driver driver;
  if (!driver.Call("wait-window DynamicLineWindow 60000", 70000).ok) {
    std::printf("%8d  the window did not appear\n", count);
    return;
  }
  // The window's own first load ends before the runs start.
  const std::string get = std::string("get ") + ctl::kServerList1;
  for (int i = 0; i < 300 && driver.Call(get).Int("rows") != count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Series rows, painted;
  int failures = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Every other run one city fewer, so that each run's target differs from what is shown.
    const int target = count - (run % 2 == 0 ? 1 : 0);
    provider.RunCommand("cities " + std::to_string(target) + " maintenance 7");
    DriverReply r = driver.Call(std::string("timed-rows 按钮_刷新服务器列表 ") + ctl::kServerList1 + " " +
                                    std::to_string(target) + " 30000",
                                40000);
    if (!r.ok) {
      ++failures;
      continue;
    }
    rows.v.push_back(r.Int("rows_us") / 1000.0);
    painted.v.push_back(r.Int("painted_us") / 1000.0);
  }
  std::printf("%8d %10.1f %10.1f %10.1f %10.1f %4d\n", count, rows.Median(), rows.Worst(), painted.Median(),
              painted.Worst(), failures);
  driver.Call("close");
  program.Wait(20000);
}

}  // namespace

int main() {
  WineHost& host = WineHost::Get();
  if (!host.ok()) {
    std::printf("no Wine host: %s\n", host.error().c_str());
    return 1;
  }
  sandbox::Provider provider;
  if (!provider.Start(0)) {
    std::printf("the provider cannot listen\n");
    return 1;
  }
  std::printf("%8s %10s %10s %10s %10s %4s\n", "servers", "rows ms", "rows max", "drawn ms", "drawn max", "fail");
  for (int count : {100, 1000, 10000}) Measure(host, provider, count);
  return 0;
}
