// The real 64-bit program under Wine over hundreds of rotations against the
// sandbox provider, whose links drop at random and whose every 4th
// connection gets the address of the one before it, in four modes:
//   static   the static window's timed reconnect (自动定时断开再连接, the
//            least period, 20 s: no hold beyond the address query's wait),
//            every address recorded, ticked and typed through the window
//            (the static edition reads no settings file);
//   timed    the same timed reconnect on the dynamic window, on one server,
//            from a settings file written here;
//   cycle    the dynamic window cycling through the provider's list (six
//            cities, one under maintenance), recording and the duplicate
//            filter ticked, from a settings file written here;
//   redial   the dynamic window on one server with redial on drop and the
//            monitor every 0.5 s, from a settings file written here.
// A rotation is a link of the provider's that came up. After each, once its
// address is in the results log (or 8 s on), it samples the program's
// process from /proc (resident and private (anonymous) memory, threads, open
// descriptors), the line workers alive and the GDI and USER objects the
// program holds through its owners (its test switch
// ROVANTA_TEST_HELD_HANDLES=1, which Wine cannot report otherwise), and the
// results log's length in characters. Every sample goes to MODE.csv at once,
// so a run cut short keeps its figures; at the end (or from the CSV files
// with --summary) it prints, per mode, the first, last and highest value of
// each figure, its range after the first 20 rotations and its growth per
// 100 rotations after them (the least-squares slope).
//
//   soak_wine_bench ROTATIONS OUTDIR [static|timed|cycle|redial]...
//   soak_wine_bench --summary CSV...
//
// Without modes it runs all four at once, each in a process of its own
// with its own Xvfb display, Wine prefix and provider (a full run of 300
// rotations per mode takes about two hours); they are started one after the
// other, each once the previous one's program is rotating.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/controls.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "sandbox/vpn_scenario.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;
using Clock = std::chrono::steady_clock;

// The figures of one sample, in the CSV's column order after the rotation
// and the seconds since the start.
const std::vector<std::string> kFigures = {"rss_kb", "anon_kb", "threads", "fds",
                                           "workers", "log_chars", "gdi", "user"};
constexpr int kSettleRotations = 20;
// No new link for this long ends a mode: the program is stuck.
constexpr int kStallMs = 300000;

struct Mode {
  const char* name;
  const char* title;
  const char* edition;
  const char* window;
  std::vector<std::string> scenario;  // provider directives after the default scenario
  std::string settingsFile;           // UTF-8; none when empty
};

// One-second dials, links dropping at random, every 4th address a repeat.
std::vector<std::string> Faults(const char* dropRange, int seed) {
  return {std::string("server * accept delay 10 step 90 drop-random ") + dropRange, "repeat 4",
          "seed " + std::to_string(seed)};
}

std::string DynamicSettings(const std::string& items) {
  return "[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=demo\r\n[4]\r\n密码=demo123\r\n[5]\r\n协议=PPTP\r\n" + items;
}

std::vector<Mode> Modes() {
  std::vector<std::string> cycleScenario = Faults("3-30", 2);
  cycleScenario.push_back("cities 6 maintenance 4");
  return {
      {"static", "static line, timed reconnect every 20 s, recording", "static", ctl::kStaticWindow,
       Faults("3-30", 1), ""},
      {"timed", "dynamic line, one server, timed reconnect every 20 s, recording", "dynamic", ctl::kDynamicWindow,
       Faults("3-30", 4),
       DynamicSettings("[2]\r\n服务器地址=c1.sandbox\r\n[6]\r\n定时连断=是\r\n[7]\r\n定时设置=20\r\n"
                       "[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=否\r\n[14]\r\n掉线重拨=否\r\n"
                       "[15]\r\n过滤重复ip=否\r\n")},
      {"cycle", "dynamic line, list cycling (6 cities, 1 under maintenance), recording, duplicate filter",
       "dynamic", ctl::kDynamicWindow, cycleScenario,
       DynamicSettings("[6]\r\n定时连断=是\r\n[7]\r\n定时设置=20\r\n[11]\r\n记录每次换ip=是\r\n"
                       "[12]\r\n启用服务器列表=是\r\n[14]\r\n掉线重拨=否\r\n[15]\r\n过滤重复ip=是\r\n")},
      {"redial", "dynamic line, one server, redial on drop, monitor every 0.5 s, recording", "dynamic",
       ctl::kDynamicWindow, Faults("5-15", 3),
       DynamicSettings("[2]\r\n服务器地址=c1.sandbox\r\n[6]\r\n定时连断=否\r\n[10]\r\n监控频率=0.5\r\n"
                       "[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=否\r\n[14]\r\n掉线重拨=是\r\n"
                       "[15]\r\n过滤重复ip=否\r\n")},
  };
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number after "key:" in a /proc file of "key: value" lines; -1 when absent.
long ProcField(const std::string& text, const std::string& key) {
  const std::string lines = "\n" + text;
  const size_t at = lines.find("\n" + key + ":");
  return at == std::string::npos ? -1 : std::atol(lines.c_str() + at + key.size() + 2);
}

long OpenDescriptors(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!dir) return -1;
  long n = 0;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

// "KIND=N" lines of a driver reply as numbers.
std::map<std::string, long> Counts(const DriverReply& r) {
  std::map<std::string, long> counts;
  for (const std::string& line : r.lines)
    if (size_t eq = line.find('='); eq != std::string::npos)
      counts[line.substr(0, eq)] = std::atol(line.c_str() + eq + 1);
  return counts;
}

long Utf8Chars(const std::string& s) {
  return static_cast<long>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class Soak {
 public:
  Soak(const Mode& mode, const std::string& outDir) : mode_(mode), csvPath_(outDir + "/" + mode.name + ".csv") {}

  // Starts the provider and the program and sets the rotation going; empty,
  // or what failed.
  std::string Start() {
    sandbox::LoadDefaultScenario(provider_.vpn());
    for (const std::string& line : mode_.scenario)
      if (provider_.RunCommand(line) != "ok") return "scenario line: " + line;
    if (!provider_.Start(0)) return "the provider cannot listen";
    ProgramFiles files = SandboxFiles(provider_);
    if (!mode_.settingsFile.empty()) files[kSettingsFileName] = Utf8ToGbkBytes(mode_.settingsFile);
    const std::string dir = PrepareProgramFolder(WineHost::Get(), mode_.edition, files);
    program_ = std::make_unique<WineProcess>(dir + "/Rovanta.exe", std::vector<std::string>{},
                                             EnvVars{{"LANG", "zh_CN.UTF-8"}, {"ROVANTA_TEST_HELD_HANDLES", "1"}},
                                             false, dir);
    driver_ = std::make_unique<Driver>();
    if (!driver_->Call(std::string("wait-window ") + mode_.window + " 60000", 70000).ok)
      return "the window did not appear";
    StaticWindowUser user(*driver_);
    if (std::string(mode_.name) == "static") {
      user.FillIn(StaticProgramRun::kServer, StaticProgramRun::kUser, StaticProgramRun::kPassword);
      user.Tick(ctl::kTimedReconnect, true);
      user.Tick(ctl::kRecordIp, true);
      user.Type(ctl::kReconnectPeriod, "20");
    } else if (std::string(mode_.name) == "cycle") {
      if (!PollUntil([&] { return driver_->Call(std::string("rows ") + ctl::kServerList1).lines.size() == 6; }, 30000))
        return "the list of six cities did not load";
    }
    if (!PollUntil([&] { return driver_->Call("held-handles").ok; }, 30000)) return "no held-handles answer";
    user.Click(ctl::kConnect);
    start_ = Clock::now();
    csv_.open(csvPath_, std::ios::trunc);
    csv_ << "rotation,seconds";
    for (const std::string& f : kFigures) csv_ << "," << f;
    csv_ << "\n" << std::flush;
    return {};
  }

  // Samples after each of `rotations` rotations; false when the program stalled or ended.
  bool Run(int rotations) {
    int seen = 0;
    while (seen < rotations) {
      int up = 0;
      if (!PollUntil([&] { return (up = LinksUp()) > seen; }, kStallMs)) {
        std::printf("%s: no new link for %d s after rotation %d: stopped\n", mode_.name, kStallMs / 1000, seen);
        return false;
      }
      seen = up;
      // The rotation's address lands in the log within the query's 5 s.
      PollUntil([&] { return LogChars() != lastLogChars_; }, 8000);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (!Sample(seen)) {
        std::printf("%s: the program ended after rotation %d\n", mode_.name, seen);
        return false;
      }
      if (seen % 10 == 0) std::printf("%s: rotation %d\n", mode_.name, seen), std::fflush(stdout);
    }
    return true;
  }

  void Stop() {
    if (!driver_) return;
    driver_->Call(std::string("find-window ") + mode_.window);
    driver_->Call("close");
    if (!program_->Wait(30000)) program_->Kill();
  }

  const std::string& csvPath() const { return csvPath_; }
  // The name the sampled process has on the host (the program's, under Wine's loader).
  std::string ProcessName() const {
    std::string name = FileText("/proc/" + std::to_string(program_->pid()) + "/comm");
    return name.substr(0, name.find('\n'));
  }

 private:
  int LinksUp() {
    int n = 0;
    for (const auto& c : provider_.vpn().Connections()) n += c.connectedMs >= 0;
    return n;
  }

  long LogChars() {
    DriverReply r = driver_->Call(std::string("get ") + ctl::kResultsLog);
    return r.ok ? Utf8Chars(r.Value("text")) : -1;
  }

  struct ProcFigures {
    long rssKb = -1, anonKb = -1, threads = -1, fds = -1;
  };

  // Private memory is read as the anonymous pages (heaps, stacks): smaps' clean
  // private pages are file pages no other process maps at the moment, which
  // grow by megabytes when another Wine program of the same files (another
  // mode's) ends.
  ProcFigures ProcNow() {
    const std::string status = FileText("/proc/" + std::to_string(program_->pid()) + "/status");
    return {ProcField(status, "VmRSS"), ProcField(status, "RssAnon"), ProcField(status, "Threads"),
            OpenDescriptors(program_->pid())};
  }

  // The reading with the fewest threads (then descriptors) of four, 250 ms
  // apart: the monitor's check every 0.5 s fetches on a thread of its own
  // (with its stack, its pipes to the wineserver and its socket) that is
  // caught now and then; a thread or descriptor that stays is in every reading.
  ProcFigures QuietProcFigures() {
    ProcFigures best = ProcNow();
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const ProcFigures now = ProcNow();
      if (now.threads >= 0 && (best.threads < 0 || std::pair(now.threads, now.fds) < std::pair(best.threads, best.fds)))
        best = now;
    }
    return best;
  }

  bool Sample(int rotation) {
    if (!program_->Running()) return false;
    const ProcFigures p = QuietProcFigures();
    auto handles = Counts(driver_->Call("held-handles"));
    auto workers = Counts(driver_->Call("line-workers"));
    lastLogChars_ = LogChars();
    const std::vector<long> v = {p.rssKb,
                                 p.anonKb,
                                 p.threads,
                                 p.fds,
                                 workers.count("static") ? workers["static"] + workers["dynamic"] : -1,
                                 lastLogChars_,
                                 handles.count("gdi") ? handles["gdi"] : -1,
                                 handles.count("user") ? handles["user"] : -1};
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    csv_ << rotation << "," << static_cast<long>(seconds);
    for (long x : v) csv_ << "," << x;
    csv_ << "\n" << std::flush;
    return true;
  }

  const Mode& mode_;
  std::string csvPath_;
  sandbox::Provider provider_;
  std::unique_ptr<WineProcess> program_;
  std::unique_ptr<Driver> driver_;
  std::ofstream csv_;
  Clock::time_point start_;
  long lastLogChars_ = 0;
};

// ---- the summary, from a CSV file ------------------------------------------------

struct Column {
  std::string name;
  std::vector<int> rotation;
  std::vector<long> value;
};

// The figures' columns of a CSV file in its own order (a file of an older
// version of this program has other figures).
std::vector<Column> ReadCsv(const std::string& path, int* rows) {
  std::vector<Column> columns;
  std::istringstream in(FileText(path));
  std::string line;
  size_t cellsPerRow = 0;
  if (std::getline(in, line)) {
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ','); ++cellsPerRow)
      if (cellsPerRow >= 2) columns.push_back({cell, {}, {}});
  }
  *rows = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    if (cells.size() != cellsPerRow) continue;  // a line cut by the end of a run
    ++*rows;
    const int rotation = std::atoi(cells[0].c_str());
    for (size_t i = 2; i < cells.size(); ++i) {
      columns[i - 2].rotation.push_back(rotation);
      columns[i - 2].value.push_back(std::atol(cells[i].c_str()));
    }
  }
  return columns;
}

// The least-squares slope of the values from sample i0 on, per rotation: one
// sample caught in the middle of a query (a thread more) moves it little.
double Slope(const Column& c, size_t i0) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = i0; i < c.value.size(); ++i) {
    const double x = c.rotation[i], y = static_cast<double>(c.value[i]);
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

void PrintSummary(const std::string& path) {
  int rows = 0;
  auto columns = ReadCsv(path, &rows);
  if (!rows) {
    std::printf("\n%s: no samples\n", path.c_str());
    return;
  }
  const Column& any = columns.front();
  std::printf("\n%s: %d samples, rotations %d to %d\n", path.c_str(), rows, any.rotation.front(),
              any.rotation.back());
  std::printf("%-11s %10s %10s %10s %21s %16s\n", "", "first", "last", "highest", "after 20: low..high",
              "growth/100 rot.");
  for (const Column& c : columns) {
    // The samples after the first 20 rotations.
    const auto from = std::find_if(c.rotation.begin(), c.rotation.end(), [](int r) { return r > kSettleRotations; });
    const size_t i0 = static_cast<size_t>(from - c.rotation.begin());
    std::string range = "-", growth = "-";
    if (i0 < c.value.size()) {
      const auto [lo, hi] = std::minmax_element(c.value.begin() + static_cast<long>(i0), c.value.end());
      range = std::to_string(*lo) + ".." + std::to_string(*hi);
      if (c.rotation.back() > c.rotation[i0]) {
        char text[32];
        std::snprintf(text, sizeof text, "%+.1f", 100.0 * Slope(c, i0));
        growth = text;
      }
    }
    std::printf("%-11s %10ld %10ld %10ld %21s %16s\n", c.name.c_str(), c.value.front(), c.value.back(),
                *std::max_element(c.value.begin(), c.value.end()), range.c_str(), growth.c_str());
  }
}

// ---- running the modes -----------------------------------------------------------

// One mode to its end in this process; `ready` gets a byte once the program
// rotates (or has failed). The exit code: 0 when every rotation was sampled.
int RunMode(const Mode& mode, int rotations, const std::string& outDir, int ready) {
  auto signalReady = [&] {
    if (ready >= 0) {
      [[maybe_unused]] const ssize_t n = write(ready, "r", 1);
      close(ready);
      ready = -1;
    }
  };
  if (!WineHost::Get().ok()) {
    std::printf("%s: %s\n", mode.name, WineHost::Get().error().c_str());
    signalReady();
    return 1;
  }
  Soak soak(mode, outDir);
  const std::string error = soak.Start();
  signalReady();
  if (!error.empty()) {
    std::printf("%s: %s\n", mode.name, error.c_str());
    soak.Stop();
    return 1;
  }
  std::printf("%s: %s; process %s; samples in %s\n", mode.name, mode.title, soak.ProcessName().c_str(),
              soak.csvPath().c_str());
  std::fflush(stdout);
  const bool whole = soak.Run(rotations);
  soak.Stop();
  std::printf("\n%s (%s)", mode.name, mode.title);
  PrintSummary(soak.csvPath());
  std::fflush(stdout);
  return whole ? 0 : 1;
}

// Each mode in a child process of its own (a WineHost of its own), started
// once the previous one rotates; waits for all.
int RunAtOnce(const std::vector<Mode>& modes, int rotations, const std::string& outDir) {
  std::vector<pid_t> children;
  for (const Mode& mode : modes) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      std::exit(RunMode(mode, rotations, outDir, fds[1]));
    }
    close(fds[1]);
    char byte;
    [[maybe_unused]] const ssize_t n = read(fds[0], &byte, 1);  // the child's start, or its end
    close(fds[0]);
    children.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--summary") {
    for (size_t i = 1; i < args.size(); ++i) PrintSummary(args[i]);
    return 0;
  }
  if (args.size() < 2 || std::atoi(args[0].c_str()) <= 0) {
    std::fprintf(stderr, "usage: soak_wine_bench ROTATIONS OUTDIR [static|timed|cycle|redial]...\n"
                         "       soak_wine_bench --summary CSV...\n");
    return 2;
  }
  const int rotations = std::atoi(args[0].c_str());
  std::vector<Mode> chosen;
  for (const Mode& m : Modes())
    if (args.size() == 2 || std::find(args.begin() + 2, args.end(), m.name) != args.end()) chosen.push_back(m);
  if (chosen.empty()) {
    std::fprintf(stderr, "no such mode\n");
    return 2;
  }
  std::printf("soak: %d rotations per mode, samples in %s\n", rotations, args[1].c_str());
  return RunAtOnce(chosen, rotations, args[1]);
}
