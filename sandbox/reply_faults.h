#pragma once
// Broken replies of the provider's VPN service, armed by the script line
//   reply ROUTE FAULT [COUNT]   ROUTE: dial | events | connections | hangup
//                               FAULT: cut | endless | fail | normal
// The next COUNT replies of the route (every one while no COUNT is given)
// are answered broken, the way echo_faults.h breaks a page: cut in the
// middle of their promised length, trickling on without end, or a server
// error. "normal" disarms the route.
#include <map>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>

#include "sandbox/echo_faults.h"

namespace rv::sandbox {

class ReplyFaults {
 public:
  // The reply of a "reply" line; nullopt for any other line.
  std::optional<std::string> RunCommand(const std::string& line);
  // The fault the next reply of `route` gets, counted off.
  std::optional<EchoFault> Take(const std::string& route);
  // Replaces the finished reply in `res` with its broken form.
  void Break(EchoFault fault, const httplib::Request& req, httplib::Response& res);
  // Ends the endless replies (the service is closing); Open lets them run again.
  void Release();
  void Open();

 private:
  struct Armed {
    EchoFault fault;
    int remaining;  // < 0: until disarmed
  };
  bool Nap(int ms);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Armed> armed_;
  bool releasing_ = false;
};

}  // namespace rv::sandbox
