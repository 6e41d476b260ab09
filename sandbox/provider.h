#pragma once
// The whole stand-in provider on 127.0.0.1: the VPN service on one port, the
// IP-echo sites on the three ports after it, the sites reporting the address
// of the current VPN connection (the home address without one), and the
// provider's pages on the port + 5.
#include <string>

#include "sandbox/ip_echo.h"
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

  // The VPN service on `port`, the sites on port + 1 .. port + 3 and the
  // pages on port + 5; with 0, free ports for the service and the sites (the
  // pages at the service's port + 5). False when a port cannot be had.
  bool Start(int port);
  void Stop();

  int port() const { return http_.port(); }
  std::string Url() const;  // "http://127.0.0.1:PORT"
  VpnService& vpn() { return vpn_; }
  IpEcho& echo() { return echo_; }
  PageService& pages() { return pages_; }

  // A VPN directive (sandbox/vpn_scenario.h), a command of the pages
  // (sandbox/provider_pages.h) or of the sites (sandbox/echo_commands.h).
  std::string RunCommand(const std::string& line);

 private:
  VpnService vpn_;
  IpEcho echo_;
  PageService pages_;
  VpnHttp http_;
};

}  // namespace rv::sandbox
