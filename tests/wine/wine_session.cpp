/*
 * Starts one Xvfb display and one Wine prefix per test binary run, runs Windows programs as forked
 * Wine children, and talks to the driver executable over pipes. WineHost::Get builds the host on
 * first use: it finds the loader, starts Xvfb, reads back its display number, reuses or builds the
 * cached prefix template and copies it into a per-run temporary folder. WineProcess starts each
 * program through Spawn with the host's environment. Driver wraps one such process, writing a
 * command line and collecting reply lines until "ok" or an "error" line. WineSession::SetUp needs
 * the host and a driver before StartProgram prepares a fresh program folder and starts the program
 * in it.
 */
#include "wine/wine_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/loopback_http_server.h"

// Read by HostEnvironment to pass the test binary's own variables on to each child.
extern char** environ;

namespace rv::wine {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The first executable path of the list wins; an empty result is what WineHost::Start reads as
// Wine not being installed.
std::string WineLoader() {
  for (const char* p : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

std::string WineServer() {
  for (const char* p : {"/usr/lib/wine/wineserver", "/usr/lib/wine/wineserver64", "/usr/bin/wineserver"})
    if (access(p, X_OK) == 0) return p;
  return "wineserver";
}

std::string Win64Dir() { return ROVANTA_WIN64_DIR; }

// Starts argv with env; stdin from /dev/null unless `in` >= 0, stdout and
// stderr to `out` (or the log file `log`). Children die with the test binary.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in, int out,
            const std::string& log, const std::string& workDir, int extraFd = -1, int extraAs = -1) {
  // The argument and environment arrays are built before fork, so the child does no allocation
  // before execve; the strings stay owned by the caller's vectors.
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The child is killed when the test binary dies; if the parent already ended between fork and
  // prctl, getppid no longer matches and the child leaves at once with 127.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  int null = open("/dev/null", O_RDWR);
  // With no log named, standard output and error go to /dev/null; appending lets several helpers
  // share one log, as the template's cache.log is shared.
  int logFd = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in >= 0 ? in : null, 0);
  dup2(out >= 0 ? out : logFd, 1);
  dup2(logFd, 2);
  // extraFd is moved onto extraAs before the closing loop, which spares extraAs; Xvfb gets its
  // -displayfd pipe as descriptor 3 this way.
  if (extraFd >= 0) dup2(extraFd, extraAs);
  // Every other descriptor from 3 to 1023 is closed, so the child holds no pipe ends of other
  // processes open.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != extraAs) close(fd);
  if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
  execve(args[0], args.data(), envp.data());
  // 127 reports a failed chdir or execve to WaitPid.
  _exit(127);
}

// Polls every 20 ms without blocking. It returns the exit code, 128 plus the signal number for a
// killed child (SIGKILL gives 137), -1 when waitpid fails, or nullopt on time-out.
std::optional<int> WaitPid(pid_t pid, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs a helper to its end; -1 when it had to be killed after timeoutMs.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
             const std::string& log = {}) {
  pid_t pid = Spawn(argv, env, -1, -1, log, {});
  if (pid < 0) return -1;
  std::optional<int> code = WaitPid(pid, timeoutMs);
  if (code) return *code;
  // After a time-out the helper is killed and reaped, so no zombie stays behind.
  kill(pid, SIGKILL);
  WaitPid(pid, 5000);
  return -1;
}

// Drops WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES, so the host's prefix or display never
// reaches Xvfb, the copy script or a Wine child.
std::vector<std::string> HostEnvironment() {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("WINEPREFIX=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 || v.rfind("WINEDEBUG=", 0) == 0 ||
        v.rfind("WINEDLLOVERRIDES=", 0) == 0)
      continue;
    out.push_back(v);
  }
  return out;
}

std::vector<std::string> WineEnv(const std::string& prefix, const std::string& display, const EnvVars& extra) {
  EnvVars vars = {{"WINEPREFIX", prefix},
                  {"DISPLAY", display},
                  {"WINEDEBUG", "-all"},
                  {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  // `extra` replaces defaults key by key; for example {"WINEDEBUG", "+seh"} replaces "-all".
  for (auto& [k, v] : extra) vars[k] = v;
  // A variable given here replaces the host's (the first of two would win).
  std::vector<std::string> env = HostEnvironment();
  // An entry's name is the text before its first '='; each host entry named in vars is removed.
  std::erase_if(env, [&](const std::string& e) { return vars.count(e.substr(0, e.find('='))) != 0; });
  for (auto& [k, v] : vars) env.push_back(k + "=" + v);
  return env;
}

// The prefix template: made once per build folder, then copied per run.
// Wine draws the window frames itself (there is no window manager on Xvfb)
// and its caption font gets a CJK face, so titles are legible in
// screenshots; SimSun, the program's face on a Chinese Windows, is the
// WenQuanYi face whose 12-pixel glyphs are drawn by hand (the outlines lose
// strokes at that size). A template made before these settings (no marker)
// is made again.
std::string PrepareTemplate(const std::string& display, std::string* error) {
  const std::string cache = ROVANTA_WINE_CACHE_DIR;
  const std::string marker = "/rovanta-settings-2";
  // The marker is written last inside the temporary folder, so a cache that holds it is a finished
  // template and is reused as it is.
  if (fs::exists(cache + marker)) return cache;
  // Built in a folder named by this process id, so two test binaries building at once do not write
  // into one folder.
  const std::string tmp = cache + ".tmp-" + std::to_string(getpid());
  fs::remove_all(tmp);
  fs::create_directories(fs::path(tmp).parent_path());
  const std::string log = cache + ".log";
  auto env = WineEnv(tmp, display, {});
  const std::string wine = WineLoader();
  // wineboot -i gets up to four minutes; a nonzero or killed run fills *error and returns an empty
  // path, which Start reads as failure.
  if (RunToEnd({wine, "wineboot", "-i"}, env, 240000, log) != 0) {
    *error = "wineboot failed, see " + log;
    return {};
  }
  RunToEnd({wine, "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"}, env, 60000, log);
  RunToEnd({wine, "reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v", "Tahoma", "/d",
            "WenQuanYi Zen Hei", "/f"}, env, 60000, log);
  RunToEnd({wine, "reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v", "SimSun", "/d",
            "WenQuanYi Zen Hei Sharp", "/f"}, env, 60000, log);
  // wineserver -w waits until the prefix's server has ended, so the registry edits are on disk
  // before the folder is renamed.
  RunToEnd({WineServer(), "-w"}, env, 60000, log);
  std::ofstream(tmp + marker) << "made by the Wine tests\n";
  std::error_code ec;
  if (fs::exists(cache)) fs::remove_all(cache, ec);  // a template of older settings
  // Renaming the finished folder makes it appear under the cache name in one step; the cache path
  // is returned whether or not this run's rename succeeded.
  fs::rename(tmp, cache, ec);
  if (ec) fs::remove_all(tmp);  // another run made it meanwhile
  return cache;
}

// Copies the template; the system DLLs, never written, are hard links.
bool CopyPrefix(const std::string& from, const std::string& to) {
  // cp -al links the whole tree; then each regular file outside system32 is copied to a .rvcopy
  // twin and moved over its link, so writes by this run never reach the template. xargs -r runs
  // nothing on an empty list, and -n 64 hands 64 files to each sh.
  const std::string script =
      "cp -al \"$1\" \"$2\" && find \"$2\" -path \"$2/drive_c/windows/system32\" -prune -o -type f -print0 | "
      "xargs -0 -r -n 64 sh -c 'for f; do cp -p \"$f\" \"$f.rvcopy\" && mv -f \"$f.rvcopy\" \"$f\"; done' _";
  // The two paths reach the script as $1 and $2 rather than being spliced into its text ("sh"
  // fills $0).
  return RunToEnd({"/bin/sh", "-c", script, "sh", from, to}, HostEnvironment(), 120000) == 0;
}

}  // namespace

// ---- WineHost ------------------------------------------------------------------

WineHost& WineHost::Get() {
  // Built on the first Get and destroyed at program exit, when the destructor stops wineserver and
  // Xvfb.
  static WineHost host;
  return host;
}

WineHost::WineHost() { Start(); }

void WineHost::Start() {
  // Each failed step sets error_ and returns, so ok() is false and WineSession::SetUp skips the
  // test.
  if (WineLoader().empty()) {
    error_ = "wine64 is not installed (bash scripts/setup.sh)";
    return;
  }
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    error_ = "Xvfb is not installed (bash scripts/setup.sh)";
    return;
  }
  char dir[] = "/tmp/rovanta-wine-XXXXXX";
  if (!mkdtemp(dir)) {
    error_ = "cannot make a temporary folder";
    return;
  }
  runDir_ = dir;
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe";
    return;
  }
  // With -displayfd 3 Xvfb picks a free display and writes its number and a newline to descriptor
  // 3, the pipe's write end passed as extraFd.
  xvfb_ = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                HostEnvironment(), -1, -1, runDir_ + "/xvfb.log", {}, fds[1], 3);
  // The parent closes its write end, so read sees end of file if Xvfb exits without writing.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto end = Clock::now() + std::chrono::seconds(20);
  // Reads for up to 20 seconds until a newline arrives; "99\n" becomes display ":99".
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    if (poll(&p, 1, 200) <= 0) continue;
    char c[16];
    ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not start, see " + runDir_ + "/xvfb.log";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  std::string templ = PrepareTemplate(display_, &error_);
  if (templ.empty()) return;
  prefix_ = runDir_ + "/prefix";
  if (!CopyPrefix(templ, prefix_)) error_ = "cannot copy the Wine prefix";
}

WineHost::~WineHost() {
  // wineserver -k ends the prefix's Wine processes while the display still exists; Xvfb then gets
  // SIGTERM, and SIGKILL after five seconds.
  if (!prefix_.empty()) RunToEnd({WineServer(), "-k"}, WineEnv(prefix_, display_, {}), 20000);
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    if (!WaitPid(xvfb_, 5000)) {
      kill(xvfb_, SIGKILL);
      WaitPid(xvfb_, 5000);
    }
  }
  // With ROVANTA_KEEP_WINE_RUN set, logs, prefix and program folders stay on disk for inspection.
  if (!runDir_.empty() && !std::getenv("ROVANTA_KEEP_WINE_RUN")) fs::remove_all(runDir_);
}

std::string WineHost::NewFolder(const std::string& stem) {
  // One counter serves all stems, so names are unique within the run: "log-1", "app-2", "log-3".
  std::string dir = runDir_ + "/" + stem + "-" + std::to_string(++folders_);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> WineHost::Environment(const EnvVars& extra) const {
  return WineEnv(prefix_, display_, extra);
}

// ---- WineProcess ---------------------------------------------------------------

WineProcess::WineProcess(const std::string& program, const std::vector<std::string>& args, const EnvVars& env,
                         bool withPipes, const std::string& workDir) {
  WineHost& host = WineHost::Get();
  std::vector<std::string> argv = {WineLoader(), program};
  argv.insert(argv.end(), args.begin(), args.end());
  // Ends left at -1 make Spawn read standard input from /dev/null and write standard output to the
  // log.
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  // If a pipe cannot be made, pid_ stays -1 and started() is false. O_CLOEXEC keeps these ends out
  // of other children, while dup2 onto 0 and 1 clears the flag on the copies this child uses.
  if (withPipes && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)) return;
  log_ = host.NewFolder("log") + "/" + fs::path(program).filename().string() + ".log";
  pid_ = Spawn(argv, host.Environment(env), toChild[0], fromChild[1], log_, workDir);
  if (withPipes) {
    // The parent closes the child's ends, so ReadLine sees end of file once the program exits.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // A write to a driver that has exited would raise SIGPIPE and end the test binary; with the
    // signal ignored, write fails and WriteLine returns false.
    signal(SIGPIPE, SIG_IGN);
  }
}

WineProcess::~WineProcess() {
  Kill();
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

std::optional<int> WineProcess::Wait(int timeoutMs) {
  // The first result is kept in exitCode_, because a reaped pid cannot be waited for again;
  // Wait(0) only polls.
  if (!exitCode_ && pid_ > 0) exitCode_ = WaitPid(pid_, timeoutMs);
  return exitCode_;
}

bool WineProcess::Running() { return pid_ > 0 && !Wait(0); }

void WineProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  Wait(5000);
}

bool WineProcess::WriteLine(const std::string& line) {
  std::string bytes = line + "\n";
  size_t done = 0;
  // A pipe write may take only part of the bytes, so the loop goes on from `done`; a failed or
  // zero write gives false.
  while (done < bytes.size()) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WineProcess::ReadLine(std::string* line, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // buffered_ keeps the bytes after the first newline for the next call.
    size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      *line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      // A carriage return before the newline is dropped, so lines ending in CRLF compare as plain
      // text.
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    // Waits at most 500 ms per poll and then checks the deadline again; poll's time-outs and
    // failures just loop.
    if (poll(&p, 1, std::min(left, 500)) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(out_, buffer, sizeof buffer);
    // A read of 0 is end of file, so a closed program gives false at once instead of at the
    // deadline.
    if (n <= 0) return false;
    buffered_.append(buffer, static_cast<size_t>(n));
  }
}

// ---- Driver ----------------------------------------------------------------------

std::string DriverReply::Value(const std::string& key) const {
  // A line matches only when the key is followed directly by '=', so "w" matches "w=320" but not
  // "width=1"; the first match wins.
  for (const std::string& l : lines)
    if (l.size() > key.size() && l.compare(0, key.size(), key) == 0 && l[key.size()] == '=')
      return Unescape(l.substr(key.size() + 1));
  return {};
}

// atoi gives 0 for an absent key or non-numeric text, so a missing value reads as 0.
int DriverReply::Int(const std::string& key) const { return std::atoi(Value(key).c_str()); }

Driver::Driver() : process_(std::make_unique<WineProcess>(Win64Dir() + "/rvdriver.exe", std::vector<std::string>{}, EnvVars{}, true)) {}

DriverReply Driver::Call(const std::string& command, int timeoutMs) {
  DriverReply reply;
  if (!process_->WriteLine(command)) {
    reply.error = "driver not running";
    return reply;
  }
  // The deadline covers the whole reply, not each line.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0 || !process_->ReadLine(&line, left)) {
      reply.error = "no answer to: " + command;
      return reply;
    }
    if (line == "ok") {
      reply.ok = true;
      return reply;
    }
    if (line.rfind("error", 0) == 0) {
      // "error no window" gives "no window"; a bare "error" gives "error".
      reply.error = line.size() > 6 ? line.substr(6) : "error";
      return reply;
    }
    reply.lines.push_back(line);
  }
}

// fs::absolute resolves a relative path against the working directory; "/tmp/a.png" becomes
// "Z:/tmp/a.png".
std::string WindowsPath(const std::string& unixPath) { return "Z:" + fs::absolute(unixPath).string(); }

std::string RgbOf(const std::string& args) {
  const std::string convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
  const std::string out = fs::temp_directory_path() / ("rv-rgb-" + std::to_string(getpid()) + ".rgb");
  // `args` joins the shell command as written, so it may hold input and several operators; the
  // output file is named by process id.
  const std::string command = convert + " " + args + " -depth 8 rgb:" + out + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  return bytes;
}

Rgb PixelOf(const std::string& picture, int x, int y) {
  const std::string p =
      RgbOf(picture + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " +repage");
  // Anything but three bytes, such as the empty result of a failed convert, gives -1s.
  if (p.size() != 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]), static_cast<unsigned char>(p[2])};
}

std::string ArtifactDir() {
  fs::create_directories(ROVANTA_ARTIFACT_DIR);
  return ROVANTA_ARTIFACT_DIR;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  // Reads to end of file; pclose's status is ignored, and a failed popen gives an empty string.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

int FreePort() {
  // Port 0 lets the system choose; the number is the probe's own port, and the probe goes out of
  // scope on return. 0 when the server cannot start.
  auto probe = LoopbackHttpServer::Start({0, 1, 1, 1, [](const LoopbackRequest&) { return LoopbackReply{}; },
                                          [](int) { return LoopbackReply{}; }});
  return probe ? probe->Port() : 0;
}

bool PollUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // `done` is checked before each sleep, so a condition already true returns at once.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// ---- WineSession -------------------------------------------------------------------

void WineSession::SetUp() {
  // A missing build fails the test, while a host without Wine or Xvfb only skips it.
  ASSERT_TRUE(fs::exists(Win64Dir() + "/Rovanta.exe") && fs::exists(Win64Dir() + "/rvdriver.exe"))
      << "build the 64-bit program first: cmake --preset win64 && cmake --build build/win64";
  host_ = &WineHost::Get();
  if (!host_->ok()) GTEST_SKIP() << host_->error();
  driver_ = std::make_unique<Driver>();
  ASSERT_TRUE(driver_->started());
}

void WineSession::TearDown() {
  // The driver is reset before the program.
  driver_.reset();
  program_.reset();
}

std::string PrepareProgramFolder(WineHost& host, const std::string& edition, const ProgramFiles& files) {
  const std::string dir = host.NewFolder("app");
  // The folder is fresh from NewFolder, so copy_file never meets an existing file there.
  fs::copy_file(Win64Dir() + "/Rovanta.exe", dir + "/Rovanta.exe");
  if (!edition.empty()) std::ofstream(dir + "/edition.txt") << edition << "\n";
  // An installation of the dynamic line has its server list file, so that a
  // window whose download fails shows no notice over it.
  if (edition == "dynamic" && !files.count("rovantalist.ini"))
    std::ofstream(dir + "/rovantalist.ini", std::ios::binary)
        << R"([{"name":"sandbox-city","status":"1","address":"vpn.sandbox"}])";
  for (const auto& [name, content] : files) {
    const fs::path path = fs::path(dir) / name;  // a name may hold sub-folders ("sandbox/network.txt")
    fs::create_directories(path.parent_path());
    // Written in binary, so GBK text and CRLF line ends reach the file unchanged.
    std::ofstream(path, std::ios::binary) << content;
  }
  return dir;
}

void WineSession::StartProgram(const std::string& edition, const EnvVars& env, const ProgramFiles& files) {
  appDir_ = PrepareProgramFolder(*host_, edition, files);
  // No pipes: the program's output goes to its log, and it runs with its own folder as working
  // directory.
  program_ = std::make_unique<WineProcess>(appDir_ + "/Rovanta.exe", std::vector<std::string>{}, env, false, appDir_);
  ASSERT_TRUE(program_->started());
}

DriverReply WineSession::WaitWindow(const std::string& titleOrName, int timeoutMs) {
  // The reply time-out is ten seconds longer than the driver's own wait, so the driver's answer to
  // a time-out arrives before Call gives up.
  return Call("wait-window " + Escape(titleOrName) + " " + std::to_string(timeoutMs), timeoutMs + 10000);
}

}  // namespace rv::wine
