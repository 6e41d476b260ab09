/*
 * Starts a command line through /bin/sh -c without waiting for it, optionally with some
 * environment variables replaced or added. Environment builds the child's full environment from
 * the program's own, and Spawn sets up the child's descriptors and launches the shell. A detached
 * thread then reaps the child when it exits. Success means only that the shell started, not that
 * the command succeeded.
 */
#include "platform/posix/process_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <thread>

extern char** environ;

namespace rv {

namespace {

// `PATH=/bin` gives `PATH`; an entry without '=' is its own name.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> Environment(const EnvironmentVars& vars) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    // An inherited variable named in vars is dropped, so the new value is the only one; names are
    // compared case-sensitively.
    const bool replaced = std::any_of(vars.begin(), vars.end(), [&](const auto& v) { return v.first == NameOf(entry); });
    if (!replaced) entries.emplace_back(entry);
  }
  // The given variables go after the inherited ones, in the order they were passed.
  for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);
  return entries;
}

bool Spawn(const std::string& commandLine, const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  // These pointers borrow the strings in environment, which live past the posix_spawn call.
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char shell[] = "/bin/sh", dashC[] = "-c";
  // The whole command line is one argument, so the shell does all quoting and redirection.
  char* argv[] = {shell, dashC, const_cast<char*>(commandLine.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The program's listening sockets and files stay its own: a command that
  // never ends must not keep a port bound after the program lets it go.
  bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  pid_t pid = 0;
  ok = ok && posix_spawn(&pid, shell, &actions, nullptr, argv, envp.data()) == 0;
  // The actions are destroyed whether or not the spawn succeeded.
  posix_spawn_file_actions_destroy(&actions);
  if (!ok) return false;
  // Each started command keeps a detached thread until it exits; waitpid is retried only when a
  // signal interrupts it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool ProcessPosix::StartHidden(const std::string& commandLine) { return Spawn(commandLine, Environment({})); }

bool ProcessPosix::StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) {
  return Spawn(commandLine, Environment(vars));
}

}  // namespace rv
