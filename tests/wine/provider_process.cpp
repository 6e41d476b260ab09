/*
 * Runs the sandbox provider as a child process for tests. Launch builds the command line from the
 * port, the key file and each directive (as -e), forks and execs it with stdout on a pipe and
 * stderr on /dev/null, then waits up to 15 s for a "ready" line, taking the key from an earlier
 * "key " line. Start tries up to 30 random ports; Restart relaunches on the remembered port. Kill,
 * Freeze and Thaw signal the stored pid, which is -1 when nothing runs. Run, Connections and
 * ConnectedCount send the key as a header, so they need a successful Start first.
 */
#include "wine/provider_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>

#include "platform/sandbox/sandbox_wire.h"
#include "platform/url_encode.h"

namespace rv::wine {

namespace {

// Reads the child's output until "ready" (true) or its end or the time-out;
// picks up the "key" line on the way.
bool AwaitReady(int fd, std::string* key, int timeoutMs) {
  // Bytes are kept between reads because a line can arrive split over several chunks; only lines
  // ended by '\n' are examined.
  std::string buffered;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t nl;
    while ((nl = buffered.find('\n')) != std::string::npos) {
      const std::string line = buffered.substr(0, nl);
      buffered.erase(0, nl + 1);
      // The key must come before "ready", since the function returns at "ready". For example, "key
      // abc\nready\n" gives key "abc" and true.
      if (line.rfind("key ", 0) == 0) *key = line.substr(4);
      if (line == "ready") return true;
    }
    // The remaining time is recomputed on each pass, so the whole wait stays within timeoutMs
    // however many chunks arrive.
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char chunk[512];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // 0 means the child closed its stdout before "ready", for example after exec failed and it
    // reached _exit(127).
    if (n <= 0) return false;
    buffered.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

ProviderProcess::~ProviderProcess() { Kill(); }

bool ProviderProcess::Launch(int port, const std::string& keyFile) {
  std::vector<std::string> args = {ROVANTA_SANDBOX_BIN, "--no-stdin", "--port", std::to_string(port),
                                   "--key-file", keyFile};
  for (const std::string& d : directives_) {
    args.push_back("-e");
    args.push_back(d);
  }
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    // Child side: the dup2 copy of the pipe end lacks O_CLOEXEC, so it stays the child's stdout
    // across execv, while the original pipe ends close on exec.
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    std::vector<char*> argv;
    // The argv pointers point into the strings of args, which live until execv replaces the
    // process.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop its write end; otherwise a dead child never produces EOF, and AwaitReady
  // would wait out the full time-out.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return false;
  }
  // pid_ is set before the wait so that Kill can reap the child if it never gets ready.
  pid_ = pid;
  std::string key;
  const bool ready = AwaitReady(out[0], &key, 15000);
  close(out[0]);
  if (!ready) {
    Kill();
    return false;
  }
  // port_ and key_ change only on success; Restart reuses port_ as the last port that worked.
  port_ = port;
  key_ = key;
  return true;
}

bool ProviderProcess::Start(const std::string& keyFile) {
  std::mt19937 pick(std::random_device{}());
  std::uniform_int_distribution<int> ports(20000, 60000);
  for (int attempt = 0; attempt < 30; ++attempt)
    if (Launch(ports(pick), keyFile)) return true;
  return false;
}

void ProviderProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void ProviderProcess::Freeze() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void ProviderProcess::Thaw() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

bool ProviderProcess::Restart(const std::string& keyFile) {
  // Kill leaves port_ as it was, so the relaunch targets the same port.
  Kill();
  // The ports were just let go; a moment's retry covers a slow release.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (Launch(port_, keyFile)) return true;
    usleep(100 * 1000);
  }
  return false;
}

std::string ProviderProcess::SandboxIni() const {
  return "[Sandbox]\r\nEnabled=1\r\nProvider=" + Url() + "\r\n";
}

std::string ProviderProcess::Run(const std::string& line) {
  const std::string body = http_.Get(sandbox_wire::Url(Url(), "/control/run", {{"line", line}}),
                                     {{sandbox_wire::kKeyHeader, key_}}, 5000);
  if (body.empty()) return "error: no answer";
  // Strips one trailing newline: "ok\n" becomes "ok".
  return body.back() == '\n' ? body.substr(0, body.size() - 1) : body;
}

std::vector<std::string> ProviderProcess::Connections() {
  const std::string body = http_.Get(Url() + "/control/connections", {{sandbox_wire::kKeyHeader, key_}}, 5000);
  std::vector<std::string> lines;
  std::istringstream in(body);
  // Reading stops at the "end" line or the end of the body, so an empty body gives an empty list.
  for (std::string line; std::getline(in, line) && line != "end";) lines.push_back(line);
  return lines;
}

int ProviderProcess::ConnectedCount() {
  int n = 0;
  for (const std::string& line : Connections())
    if (line.find(" connected=-") == std::string::npos && line.find(" connected=") != std::string::npos) ++n;
  return n;
}

}  // namespace rv::wine
