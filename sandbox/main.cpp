// rovanta-sandbox: a stand-in for the outside services the program talks to,
// served on 127.0.0.1. Options, scenario and commands: sandbox/README.md.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace {

using rv::sandbox::EchoTransport;

// Filled by Parse; the -e and --mode options both become command lines that run in the order they
// were given.
struct Options {
  int port = rv::sandbox::kDefaultProviderPort;
  EchoTransport transport = EchoTransport::Http;
  std::string scenarioFile;
  std::vector<std::string> commands;  // run after the scenario, before "ready"
  std::string keyFile;                // where to write the key of this run
  bool readCommands = true;
};

// Exit status 2 also marks an unreadable or bad scenario and a failing command.
int Usage() {
  std::fprintf(stderr,
               "usage: rovanta-sandbox [--port N] [--scenario FILE] [-e DIRECTIVE]...\n"
               "                       [--tls self-signed|expired] [--mode ENDPOINT=MODE[:MS]]...\n"
               "                       [--key-file FILE] [--no-stdin]\n");
  return 2;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-stdin") {
      o.readCommands = false;
      continue;
    }
    // Every option other than --no-stdin takes the next argument as its value; a value missing at
    // the end fails the parse.
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (arg == "--port") {
      char* end = nullptr;
      long port = std::strtol(value.c_str(), &end, 10);
      // The upper bound leaves room for the pages at port + 5, which must stay within 65535.
      if (*end || port < 0 || port > 65530) return false;
      o.port = static_cast<int>(port);
    } else if (arg == "--key-file") {
      o.keyFile = value;
    } else if (arg == "--scenario") {
      o.scenarioFile = value;
    } else if (arg == "-e") {
      o.commands.push_back(value);
    } else if (arg == "--tls") {
      if (value == "self-signed") o.transport = EchoTransport::HttpsSelfSigned;
      else if (value == "expired") o.transport = EchoTransport::HttpsExpired;
      else return false;
    } else if (arg == "--mode") {
      // "page-a=slow:500" becomes "mode page-a slow 500", and "page-a=slow" becomes "mode page-a
      // slow".
      size_t eq = value.find('='), colon = value.find(':');
      if (eq == std::string::npos) return false;
      std::string mode = value.substr(eq + 1, colon == std::string::npos ? std::string::npos : colon - eq - 1);
      std::string ms = colon == std::string::npos ? "" : " " + value.substr(colon + 1);
      o.commands.push_back("mode " + value.substr(0, eq) + " " + mode + ms);
    } else {
      return false;
    }
  }
  return true;
}

bool ReadScenario(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// The key for the program and the scripts, readable by this user only.
bool WriteKeyFile(const std::string& path, const std::string& key) {
  // The mode given to open applies only when the file is created; fchmod brings an existing file
  // down to 0600 as well.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string line = key + "\n";
  const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // A failing close counts as a failure even when the write went through.
  return ::close(fd) == 0 && written;
}

// Without commands on standard input the provider runs until it is told to stop.
void WaitForStopSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  int sig = 0;
  // Works only because main blocked these signals before any thread started.
  sigwait(&set, &sig);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return Usage();
  if (!options.readCommands) {
    // Blocked before any thread starts, so that only sigwait takes them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
  }
  rv::sandbox::Provider provider(options.transport);
  // What the program asks of the pages and the links it opens: on standard
  // error, which keeps standard output for the replies to commands.
  provider.pages().SetLog([](const std::string& line) {
    // The static mutex keeps lines from several server threads from interleaving.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::cerr << line << std::endl;
  });
  if (options.scenarioFile.empty()) {
    rv::sandbox::LoadDefaultScenario(provider.vpn());
  } else {
    std::string text, error;
    if (!ReadScenario(options.scenarioFile, &text)) {
      std::fprintf(stderr, "rovanta-sandbox: cannot read %s\n", options.scenarioFile.c_str());
      return 2;
    }
    if (!provider.LoadScenario(text, &error)) {
      std::fprintf(stderr, "rovanta-sandbox: %s: %s\n", options.scenarioFile.c_str(), error.c_str());
      return 2;
    }
  }
  if (!provider.Start(options.port)) {
    std::fprintf(stderr, "rovanta-sandbox: cannot listen on 127.0.0.1 (port %d and the five after it)\n",
                 options.port);
    return 1;
  }
  // The first reply that begins with "error" stops the run before "ready" is printed.
  for (const std::string& c : options.commands) {
    std::string reply = provider.RunCommand(c);
    if (reply.rfind("error", 0) == 0) {
      std::fprintf(stderr, "rovanta-sandbox: %s: %s\n", c.c_str(), reply.c_str());
      return 2;
    }
  }
  // Written after the commands and before "ready", so the file exists once "ready" appears.
  if (!options.keyFile.empty() && !WriteKeyFile(options.keyFile, provider.key())) {
    std::fprintf(stderr, "rovanta-sandbox: cannot write the key to %s\n", options.keyFile.c_str());
    return 1;
  }
  rv::sandbox::IpEcho& echo = provider.echo();
  // One "name URL" line per service, then the key and "ready"; std::endl flushes them for the
  // process reading the output.
  std::cout << "vpn " << provider.Url() << "\npage-a " << echo.PageAUrl() << "\nframe " << echo.FrameUrl()
            << "\nservice-b " << echo.ServiceBUrl() << "\nlists http://127.0.0.1:" << provider.lists().port()
            << "\npages " << provider.pages().Url() << "\nkey " << provider.key() << "\nready" << std::endl;
  if (!options.readCommands) {
    WaitForStopSignal();
  } else {
    for (std::string line; std::getline(std::cin, line);) {
      // Lines that end in CR LF are accepted. The loop ends at "quit" or at the end of input and
      // skips empty lines.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "quit") break;
      if (line.empty()) continue;
      std::cout << provider.RunCommand(line) << std::endl;
    }
  }
  provider.Stop();
  return 0;
}
