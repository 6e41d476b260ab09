#pragma once
// The whole stand-in provider on 127.0.0.1: the VPN service on one port, the
// IP-echo sites on the three ports after it, the sites reporting the address
// of the current VPN connection (the home address without one), and the
// server and speed lists on the port after those, the provider's pages on
// the port + 5.
#include <string>

#include "sandbox/ip_echo.h"
#include "sandbox/list_site.h"
#include "sandbox/provider_pages.h"
#include "sandbox/vpn_http.h"
#include "sandbox/vpn_service.h"

namespace rv::sandbox {

// The port the program's sandbox mode expects when nothing else is set.
inline constexpr int kDefaultProviderPort = 18780;

class Provider {
 public:
  explicit Provider(EchoTransport sites = EchoTransport::Http);
  ~Provider();
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;

  // The VPN service on `port`, the echo sites on port + 1 .. port + 3, the
  // lists on port + 4 and the pages on port + 5; with 0, free ports (the
  // pages at the service's port + 5). False when a port cannot be had.
  bool Start(int port);
  void Stop();

  int port() const { return http_.port(); }
  // The key of this run that requests to the service and its commands must
  // carry (sandbox/control_guard.h); new with every provider.
  const std::string& key() const { return key_; }
  std::string Url() const;  // "http://127.0.0.1:PORT"
  VpnService& vpn() { return vpn_; }
  IpEcho& echo() { return echo_; }
  ListSite& lists() { return lists_; }
  PageService& pages() { return pages_; }

  // A VPN directive (sandbox/vpn_scenario.h), a command of the lists
  // (sandbox/list_site.h), of the pages (sandbox/provider_pages.h) or of the
  // echo sites (sandbox/echo_commands.h).
  std::string RunCommand(const std::string& line);
  // A scenario file: the VPN service's directives and the lists' commands;
  // false at the first bad line, with its number and the reason in *error.
  bool LoadScenario(const std::string& text, std::string* error);

 private:
  const std::string key_;
  VpnService vpn_;
  IpEcho echo_;
  ListSite lists_;
  PageService pages_;
  VpnHttp http_;
};

}  // namespace rv::sandbox
