// The real 64-bit program's CPU use under Wine while its link monitor
// watches a connected link of the sandbox provider, nothing else running:
// - the dynamic window started from a settings file without the monitor's
//   interval (item 10), connected to the file's server;
// - the static window at its own interval (0.5 s);
// - the static window at the least interval its validator takes (0.0001 s).
// CPU is the program's process (and the prefix's wineserver, which carries
// its window and wait calls) from /proc: utime + stime over a quiet span in
// which nothing talks to the program; the monitor's checks in the span from
// its counter. Each case runs with a fresh provider and program.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/controls.h"
#include "platform/codepage.h"
#include "sandbox/vpn_scenario.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;

constexpr int kSpanSeconds = 20;
constexpr const char* kServer = "vpn1.sandbox";

// utime + stime of a process in clock ticks; -1 when it cannot be read.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1;
  // Fields after the command's closing parenthesis: state is field 3,
  // utime field 14, stime field 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  long long utime = -1, stime = -1;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The wineserver of the Wine prefix, -1 when none is found.
pid_t WineServerOf(const std::string& prefix) {
  pid_t found = -1;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
    if (pid <= 0) continue;
    const std::string dir = std::string("/proc/") + e->d_name;
    if (FileText(dir + "/comm").rfind("wineserver", 0) != 0) continue;  // wineserver64 on Debian
    if (FileText(dir + "/environ").find("WINEPREFIX=" + prefix + '\0') != std::string::npos) found = pid;
  }
  closedir(proc);
  return found;
}

struct Case {
  const char* name;
  const char* edition;
  std::string settingsFile;  // UTF-8; none when empty
  const char* interval;      // typed into the box; nullptr: left as loaded
  const char* shown;         // the interval the monitor's text shows
};

struct Figures {
  double programCpu = -1, serverCpu = -1;  // per cent of one core
  int checks = -1;
};

int Count(StaticWindowUser& user) { return std::atoi(user.Text(ctl::kMonitorCount).c_str()); }

bool Measure(WineHost& host, const Case& c, Figures& out) {
  sandbox::Provider provider;
  sandbox::LoadDefaultScenario(provider.vpn());
  if (!provider.Start(0)) return false;
  ProgramFiles files = SandboxFiles(provider);
  if (!c.settingsFile.empty()) files["Rovanta配置文件.ini"] = Utf8ToGbkBytes(c.settingsFile);
  const std::string dir = PrepareProgramFolder(host, c.edition, files);
  WineProcess program(dir + "/Rovanta.exe", {}, {{"LANG", "zh_CN.UTF-8"}}, false, dir);
  Driver driver;
  const std::string window = std::string(c.edition) == "dynamic" ? "DynamicLineWindow" : "StaticLineWindow";
  if (!driver.Call("wait-window " + window + " 60000", 70000).ok) return false;
  StaticWindowUser user(driver);
  if (std::string(c.edition) == "static") user.FillIn(kServer, "demo", "demo123");
  if (c.interval) driver.Call(std::string("set ") + ctl::kMonitorInterval + " " + c.interval);
  user.Click(ctl::kConnect);
  if (!user.WaitText(ctl::kMessageLine, [&](const std::string& t) { return MonitorCount(t, c.shown) >= 1; }, 30000))
    return false;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const pid_t server = WineServerOf(host.prefix());
  const int checksBefore = Count(user);
  const long long programBefore = CpuTicks(program.pid()), serverBefore = server > 0 ? CpuTicks(server) : -1;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds));
  const long long programAfter = CpuTicks(program.pid()), serverAfter = server > 0 ? CpuTicks(server) : -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.checks = Count(user) - checksBefore;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  if (programBefore >= 0 && programAfter >= 0) out.programCpu = 100.0 * (programAfter - programBefore) / tick / seconds;
  if (serverBefore >= 0 && serverAfter >= 0) out.serverCpu = 100.0 * (serverAfter - serverBefore) / tick / seconds;
  driver.Call("close");
  program.Wait(20000);
  return true;
}

}  // namespace

int main() {
  WineHost& host = WineHost::Get();
  if (!host.ok()) {
    std::fprintf(stderr, "%s\n", host.error().c_str());
    return 1;
  }
  // Nothing ticked that would start more than the monitor.
  const std::string noInterval =
      std::string("[1]\r\n是否已生成配置=是\r\n[2]\r\n服务器地址=") + kServer +
      "\r\n[3]\r\n用户名=demo\r\n[4]\r\n密码=demo123\r\n[5]\r\n协议=PPTP\r\n[6]\r\n定时连断=否\r\n"
      "[11]\r\n记录每次换ip=否\r\n[14]\r\n掉线重拨=否\r\n";
  const Case cases[] = {
      {"dynamic, settings file without the interval", "dynamic", noInterval, nullptr, ""},
      {"static, its own interval (0.5 s)", "static", "", nullptr, "0.5"},
      {"static, 0.0001 s", "static", "", "0.0001", "0.0001"},
  };
  std::printf("the program watching a connected link under Wine, %d s each (CPU in %% of one core)\n", kSpanSeconds);
  std::printf("%-46s %10s %12s %10s\n", "", "program", "wineserver", "checks/s");
  bool all = true;
  for (const Case& c : cases) {
    Figures f;
    if (!Measure(host, c, f)) {
      std::printf("%-46s not measured (no connection or no monitor text)\n", c.name);
      all = false;
      continue;
    }
    std::printf("%-46s %9.1f%% %11.1f%% %10.1f\n", c.name, f.programCpu, f.serverCpu,
                static_cast<double>(f.checks) / kSpanSeconds);
  }
  return all ? 0 : 1;
}
