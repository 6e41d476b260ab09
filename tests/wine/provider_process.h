#pragma once
// The sandbox provider as a process of its own (rovanta-sandbox), for tests
// that kill it and start it again: a kill ends it as a crash would, with
// every open connection cut, and a new one on the same ports knows nothing
// of the old one and has a key of its own, which it writes beside the
// program as scripts/run.sh has it do.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/http_curl.h"

namespace rv::wine {

class ProviderProcess {
 public:
  // directives: run after the default scenario (rovanta-sandbox -e).
  explicit ProviderProcess(std::vector<std::string> directives = {}) : directives_(std::move(directives)) {}
  ~ProviderProcess();  // kills it
  ProviderProcess(const ProviderProcess&) = delete;
  ProviderProcess& operator=(const ProviderProcess&) = delete;

  // Started on a block of six free ports; the key goes to keyFile. False
  // when no block could be had or it did not get ready.
  bool Start(const std::string& keyFile);
  // SIGKILL, and waits for the end.
  void Kill();
  // SIGSTOP and SIGCONT: while frozen its ports still take connections,
  // and nothing answers them until it is thawed.
  void Freeze();
  void Thaw();
  // Started again on the same ports, writing its new key to keyFile.
  bool Restart(const std::string& keyFile);

  int port() const { return port_; }
  const std::string& key() const { return key_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // sandbox.ini of a program that uses this provider (its sites at the
  // service's port + 1 to + 5).
  std::string SandboxIni() const;

  // A command of the provider (sandbox/README.md) through /control/run:
  // its reply without the closing "end", or "error: ..." when unanswered.
  std::string Run(const std::string& line);
  // The lines of /control/connections without "end".
  std::vector<std::string> Connections();
  // Connections that came up (a connected time), in the order of the listing.
  int ConnectedCount();

 private:
  bool Launch(int port, const std::string& keyFile);

  std::vector<std::string> directives_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string key_;
  CurlHttp http_;
};

}  // namespace rv::wine
