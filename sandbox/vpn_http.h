#pragma once
// The provider's VPN service on the wire (platform/sandbox/sandbox_wire.h),
// served on 127.0.0.1:
//   /ras/dial?entry=&server=&user=&password=&protocol=   dial HANDLE RESULT FIRST
//   /ras/events?handle=&after=&wait=                     event STATE ERROR ..., more 0|1
//   /ras/events?kind=disconnection&after=&wait=&watch=   disconnection HANDLE ..., next N
//   /ras/events?kind=disconnection&release=WATCH         result 0
//   /ras/connections                                     connection HANDLE ENTRY ...
//   /ras/hangup?handle=                                  result CODE
//   /ras/hangup-entry?entry=  /ras/remove-entry?entry=   result 0   (rasphone -h / -r)
//   /ras/entries                                         entry NAME ...
//   /net/ipconfig?op=release|renew                       result 0
// and, as plain text for scripts and tests:
//   /control/run?line=DIRECTIVE                          the directive's reply
//   /control/connections                                 the connections listing
// The /ras/ routes answer broken while a fault is armed (reply_faults.h).
// Every one of them is refused without the provider's key (control_guard.h).
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sandbox/reply_faults.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace rv::sandbox {

class VpnService;

class VpnHttp {
 public:
  // `run` answers /control/run (the provider's whole command language).
  using CommandRunner = std::function<std::string(const std::string& line)>;
  // key: what every request must carry (sandbox/control_guard.h).
  VpnHttp(VpnService& vpn, std::string key, CommandRunner run);
  ~VpnHttp();
  VpnHttp(const VpnHttp&) = delete;
  VpnHttp& operator=(const VpnHttp&) = delete;

  // Listens on 127.0.0.1:port, or a free port when 0.
  bool Start(int port);
  void Stop();
  int port() const { return port_; }
  // The "reply" lines of the script (reply_faults.h); nullopt for others.
  std::optional<std::string> RunCommand(const std::string& line) { return faults_.RunCommand(line); }

 private:
  void Route();
  // Serves `route` by `handler`, broken while a fault is armed for it.
  void Serve(const char* route, std::function<void(const httplib::Request&, httplib::Response&)> handler);

  VpnService& vpn_;
  const std::string key_;
  CommandRunner run_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  ReplyFaults faults_;
};

}  // namespace rv::sandbox
