// The dynamic window's server list in the simulator, for 100, 1,000 and
// 10,000 cities with as many speed lines: how long a load takes from the
// click on 按钮_刷新服务器列表 until list 1 holds every row (the download
// answers at once in virtual time, so this is the program's own work:
// parsing, the speed index and filling the list), and how long a search over
// the loaded list takes. Wall-clock milliseconds, median and worst of the runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/series.h"
#include "dynamic/server_list.h"
#include "platform/codepage.h"
#include "support/world.h"

namespace {

constexpr int kRuns = 9;
constexpr const char* kWin = "DynamicLineWindow";
constexpr const char* kList1 = "超级列表框_线路超级列表1";
constexpr const char* kList2 = "超级列表框_线路超级列表2";
constexpr const char* kProvinces[] = {"浙江", "河南", "广东", "江苏", "山东", "四川", "湖北", "福建",
                                      "湖南", "安徽", "河北", "辽宁", "江西", "陕西", "云南", "广西"};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using rv::bench::Series;

void Serve(rv::test::World& w, int count) {
  std::string list = "[", speeds;
  for (int i = 1; i <= count; ++i) {
    const std::string name = std::string(kProvinces[(i - 1) % 16]) + "动态" + std::to_string(i);
    if (i > 1) list += ",";
    list += R"({"name":")" + name + R"(","status":")" + (i % 7 ? "1" : "0") + R"(","address":"c)" +
            std::to_string(i) + R"(.sandbox"})";
    speeds += "【" + name + "】[" + std::to_string(10 + i % 90) + "M]\r\n";
  }
  w.http.Serve(w.app.config.provider.serverList, list + "]");
  w.http.Serve(w.app.config.provider.speedList, rv::Utf8ToGbkBytes(speeds));
}

void Measure(int count) {
  rv::test::World w;
  w.provisionServerList = false;
  Serve(w, count);
  w.Start(rv::Edition::Dynamic);
  rv::Form& form = w.W(kWin);
  if (!w.RunUntil([&] { return form.RowCount(kList1) == count; }, 60000)) {
    std::printf("%8d  first load failed\n", count);
    return;
  }
  Series load, search;
  for (int run = 0; run < kRuns; ++run) {
    w.Click(kWin, "按钮_刷新服务器列表");
    const auto start = std::chrono::steady_clock::now();
    w.Run(0);
    if (!w.RunUntil([&] { return form.RowCount(kList1) == count; }, 60000)) break;
    load.v.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  // The search itself, run on this thread as the search box's handler runs it.
  rv::ServerList list(w.app);
  int matches = 0;
  for (int run = 0; run < kRuns; ++run) {
    form.SetText("编辑框_搜索输入", run % 2 ? "浙江" : "动态1");
    const auto start = std::chrono::steady_clock::now();
    list.Search();
    search.v.push_back(Ms(std::chrono::steady_clock::now() - start));
    matches = form.RowCount(kList2);
  }
  std::printf("%8d %10.1f %10.1f %10.2f %10.2f %8d\n", count, load.Median(), load.Worst(), search.Median(),
              search.Worst(), matches);
}

}  // namespace

int main() {
  std::printf("%8s %10s %10s %10s %10s %8s\n", "servers", "load ms", "load max", "search ms", "search max",
              "matches");
  for (int count : {100, 1000, 10000}) Measure(count);
  return 0;
}
