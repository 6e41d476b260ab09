/*
 * Exposes a VpnService over loopback HTTP as line-based text replies, each list ending in "end".
 * Start reopens the fault naps, installs the key guard, adds the routes and binds. The dial,
 * events, connections and hangup routes go through Serve, which lets ReplyFaults break a
 * successful reply; the tool, entries and control routes are added directly and never break. Stop
 * releases endless replies before stopping the server and joining its thread.
 */
#include "sandbox/vpn_http.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>

#include "platform/sandbox/sandbox_wire.h"
#include "sandbox/control_guard.h"
#include "sandbox/loopback_server.h"
#include "sandbox/vpn_scenario.h"
#include "sandbox/vpn_service.h"

namespace rv::sandbox {

namespace {

using sandbox_wire::Line;

// The longest a client may ask an events request to wait.
constexpr uint64_t kLongestPollMs = 30000;

void Reply(httplib::Response& res, const std::string& lines) {
  res.set_content(lines + "end\n", "text/plain; charset=utf-8");
}

void Bad(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content("error: " + why + "\n", "text/plain; charset=utf-8");
}

// False when the parameter is absent or not a number; `value` then keeps the default that the
// caller set, which after and wait rely on.
bool Number(const httplib::Request& req, const char* name, uint64_t* value) {
  return req.has_param(name) && sandbox_wire::ParseNumber(req.get_param_value(name), value);
}

std::string Result(uint32_t code) { return Line({"result", std::to_string(code)}); }

// The disconnection notices of every connection (kind=disconnection): from
// number `after` on, waiting up to `wait`; without `after`, only the number
// the next notice will get. `release` ends the wait of the watcher it names.
void DisconnectionEvents(VpnService& vpn, const httplib::Request& req, httplib::Response& res) {
  // UINT64_MAX stands for an absent after.
  uint64_t after = UINT64_MAX, wait = 0, watch = 0;
  if (Number(req, "release", &watch)) {
    // Releasing watcher 0 does nothing but still answers result 0.
    if (watch) vpn.ReleaseWatch(watch);
    return Reply(res, Result(0));
  }
  Number(req, "after", &after);
  Number(req, "wait", &wait);
  Number(req, "watch", &watch);
  uint64_t next = 0;
  std::string lines;
  // The wait is capped, so wait=60000 becomes 30000 ms.
  for (uint64_t handle : vpn.Disconnections(after, static_cast<int64_t>(std::min(wait, kLongestPollMs)), watch, &next))
    lines += Line({"disconnection", std::to_string(handle)});
  Reply(res, lines + Line({"next", std::to_string(next)}));
}

}  // namespace

VpnHttp::VpnHttp(VpnService& vpn, std::string key, CommandRunner run)
    : vpn_(vpn), key_(std::move(key)), run_(std::move(run)) {}

VpnHttp::~VpnHttp() { Stop(); }

bool VpnHttp::Start(int port) {
  // Open clears a release left by an earlier Stop, so endless replies of a restarted service
  // trickle again.
  faults_.Open();
  server_ = std::make_unique<httplib::Server>();
  GuardCommandPaths(*server_, key_);
  Route();
  port_ = BindLoopback(*server_, port);
  if (!port_) {
    server_.reset();
    return false;
  }
  RunBound(*server_, thread_);
  return true;
}

void VpnHttp::Stop() {
  if (!server_) return;
  // Endless replies are released first; otherwise their handlers keep napping and the join below
  // could wait on them.
  faults_.Release();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void VpnHttp::Serve(const char* route, std::function<void(const httplib::Request&, httplib::Response&)> handler) {
  server_->Get(std::string("/ras/") + route, [this, route, handler](const httplib::Request& req, httplib::Response& res) {
    handler(req, res);
    // Only successful replies are broken or counted, so a 400 from Bad leaves an armed "reply
    // hangup cut 1" in place for the next good hangup.
    if (res.status != -1 && res.status != 200) return;  // -1: the server makes it 200
    if (std::optional<EchoFault> fault = faults_.Take(route)) faults_.Break(*fault, req, res);
  });
}

void VpnHttp::Route() {
  httplib::Server& s = *server_;
  Serve("dial", [this](const httplib::Request& req, httplib::Response& res) {
    uint64_t protocol = 0;
    // user and password can be absent and are then passed as empty strings; protocol must be a
    // number.
    if (!req.has_param("entry") || !req.has_param("server") || !Number(req, "protocol", &protocol))
      return Bad(res, "dial needs entry, server and protocol");
    VpnService::DialAnswer a = vpn_.Dial(req.get_param_value("entry"), req.get_param_value("server"),
                                         req.get_param_value("user"), req.get_param_value("password"),
                                         static_cast<int>(protocol));
    Reply(res, Line({"dial", std::to_string(a.handle), std::to_string(a.result),
                     std::to_string(a.firstEvent)}));
  });
  Serve("events", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("kind") == "disconnection") return DisconnectionEvents(vpn_, req, res);
    uint64_t handle = 0, after = 0, wait = 0;
    if (!Number(req, "handle", &handle)) return Bad(res, "events needs a handle");
    Number(req, "after", &after);
    Number(req, "wait", &wait);
    bool more = false;
    auto events = vpn_.Events(handle, static_cast<size_t>(after),
                              static_cast<int64_t>(std::min(wait, kLongestPollMs)), &more);
    // An unknown handle gets the single line "unknown" instead of events.
    if (!events) return Reply(res, Line({"unknown"}));
    std::string lines;
    for (const DialEvent& e : *events)
      lines += Line({"event", std::to_string(e.state), std::to_string(e.error)});
    Reply(res, lines + Line({"more", more ? "1" : "0"}));
  });
  Serve("connections", [this](const httplib::Request&, httplib::Response& res) {
    std::string lines;
    for (const auto& [handle, entry] : vpn_.Listed()) lines += Line({"connection", std::to_string(handle), entry});
    Reply(res, lines);
  });
  Serve("hangup", [this](const httplib::Request& req, httplib::Response& res) {
    uint64_t handle = 0;
    if (!Number(req, "handle", &handle)) return Bad(res, "hangup needs a handle");
    Reply(res, Result(vpn_.HangUp(handle)));
  });
  // Builds a handler that puts a fixed prefix before the parameter: /net/ipconfig?op=renew runs
  // "ipconfig /renew", and a command that RunTool refuses is answered with 400.
  auto tool = [this](const char* prefix, const char* param) {
    return [this, prefix, param](const httplib::Request& req, httplib::Response& res) {
      if (!req.has_param(param)) return Bad(res, std::string("missing ") + param);
      if (!vpn_.RunTool(prefix + req.get_param_value(param))) return Bad(res, "not a tool command");
      Reply(res, Result(0));
    };
  };
  s.Get("/ras/hangup-entry", tool("rasphone -h ", "entry"));
  s.Get("/ras/remove-entry", tool("rasphone -r ", "entry"));
  s.Get("/net/ipconfig", tool("ipconfig /", "op"));
  s.Get("/ras/entries", [this](const httplib::Request&, httplib::Response& res) {
    std::string lines;
    for (const std::string& name : vpn_.DefaultEntries()) lines += Line({"entry", name});
    Reply(res, lines);
  });
  s.Get("/control/run", [this](const httplib::Request& req, httplib::Response& res) {
    // The runner's reply is sent as it is, with a newline, not as an "end"-terminated list.
    res.set_content(run_(req.get_param_value("line")) + "\n", "text/plain; charset=utf-8");
  });
  s.Get("/control/connections", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(ConnectionsListing(vpn_) + "\n", "text/plain; charset=utf-8");
  });
}

}  // namespace rv::sandbox
