// How responsive the real 64-bit program's dynamic window stays under Wine
// while list cycling runs against the sandbox provider (six cities, one
// under maintenance, the duplicate filter on, every 3rd address a repeat),
// against the idle window before the first connect:
// - WM_NULL round trips through the window's thread, in batches all through
//   a minute of cycling (dials, dial-state texts, address queries, rejected
//   repeats, hang-ups);
// - a click on 按钮_断开 during the cycle: until the button greys out and
//   until the message line reads the disconnect text (its 500 ms wait included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/controls.h"
#include "sandbox/vpn_scenario.h"
#include "series.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;
using bench::Series;

constexpr int kPingsPerBatch = 40;
constexpr int kCyclingSeconds = 60;
constexpr int kClickRuns = 5;
constexpr const char* kStoppedText = "注意：已手动停止并成功断开连接，请重新连接使用。";

// Every "us=" line of a ping reply, in milliseconds.
void AddPings(const DriverReply& r, Series& into) {
  for (const std::string& line : r.lines)
    if (line.rfind("us=", 0) == 0) into.Add(std::stod(line.substr(3)) / 1000.0);
}

double Quantile(const Series& s, double q) {
  if (s.v.empty()) return -1;
  std::vector<double> v = s.v;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

int Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

}  // namespace

int main() {
  WineHost& host = WineHost::Get();
  if (!host.ok()) return Fail(host.error().c_str());
  sandbox::Provider provider;
  sandbox::LoadDefaultScenario(provider.vpn());
  for (const char* line : {"server * accept step 60", "repeat 3", "cities 6 maintenance 4"})
    if (provider.RunCommand(line) != "ok") return Fail(line);
  if (!provider.Start(0)) return Fail("the provider cannot listen");
  const std::string dir = PrepareProgramFolder(host, "dynamic", SandboxFiles(provider));
  WineProcess program(dir + "/Rovanta.exe", {}, {{"LANG", "zh_CN.UTF-8"}}, false, dir);
  Driver driver;
  if (!driver.Call("wait-window DynamicLineWindow 60000", 70000).ok) return Fail("no dynamic window");
  StaticWindowUser user(driver);
  for (int i = 0; i < 200 && driver.Call(std::string("rows ") + ctl::kServerList1).lines.size() != 6; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  user.Type(ctl::kUser, "demo");
  user.Type(ctl::kPassword, "demo123");
  driver.Call(std::string("set ") + ctl::kReconnectPeriod + " 20");
  user.Tick(ctl::kListCycling, true);
  user.Tick(ctl::kDuplicateFilter, true);

  Series idle, cycling, grey, text;
  for (int i = 0; i < 5; ++i) AddPings(driver.Call("ping " + std::to_string(kPingsPerBatch) + " 10"), idle);

  // A minute of cycling, pinged throughout.
  user.Click(ctl::kConnect);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kCyclingSeconds);
  while (std::chrono::steady_clock::now() < end)
    AddPings(driver.Call("ping " + std::to_string(kPingsPerBatch) + " 10"), cycling);
  const size_t dials = provider.vpn().Connections().size();
  const std::string log = user.Text(ctl::kResultsLog);
  const size_t addresses = LoggedAddresses(log).size();
  size_t rejected = 0;
  for (size_t at = log.find("为重复IP"); at != std::string::npos; at = log.find("为重复IP", at + 1)) ++rejected;

  // Clicks on 按钮_断开 during the cycle, each a few seconds into a new one.
  for (int run = 0; run < kClickRuns; ++run) {
    if (run > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the disconnect's phonebook tool
      user.Click(ctl::kConnect);
      std::this_thread::sleep_for(std::chrono::milliseconds(3000 + 2500 * run));
    }
    DriverReply click = driver.Call("timed-click " + std::string(ctl::kDisconnect) + " 15000 " +
                                    ctl::kMessageLine + " " + Escape(kStoppedText));
    if (!click.ok || click.Int("disabled_us") < 0 || click.Int("text_us") < 0) return Fail("click not answered");
    grey.Add(click.Int("disabled_us") / 1000.0);
    text.Add(click.Int("text_us") / 1000.0);
    user.WaitText(ctl::kConnect, [&](const std::string&) { return user.Enabled(ctl::kConnect); }, 15000);
  }
  driver.Call("close");
  program.Wait(20000);

  std::printf("DynamicLineWindow under Wine, list cycling with the filter (ms)\n");
  std::printf("%-34s %8s %8s %8s %8s\n", "", "p50", "p95", "max", "count");
  auto row = [](const char* label, const Series& s) {
    std::printf("%-34s %8.2f %8.2f %8.2f %8zu\n", label, Quantile(s, 0.5), Quantile(s, 0.95), s.Worst(), s.v.size());
  };
  row("WM_NULL round trip, idle", idle);
  row("WM_NULL round trip, cycling", cycling);
  row("disconnect click to grey, cycling", grey);
  row("disconnect click to text, cycling", text);
  std::printf("in %d s of cycling: %zu dials, %zu addresses logged, %zu repeats rejected\n", kCyclingSeconds, dials,
              addresses, rejected);
  return 0;
}
