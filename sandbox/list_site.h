#pragma once
// The provider's city-server list and speed list, served on 127.0.0.1 by a
// listener of their own (the provider's port + 4):
//   /serverlist   UTF-8: [{"name":"CITY","status":"S","address":"HOST"},...]
//   /speedlist    GBK, CR LF lines: 【CITY】[SPEED]
// Scriptable: a number of generated cities (some under maintenance, their
// status written "0", " 0 " or "00"), cities and speeds of one's own, and
// per list a mode (slow, silent, an error page, empty); the whole site can
// be taken down and brought back on the same port.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/held_requests.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace rv::sandbox {

enum class ListEndpoint { ServerList, SpeedList };

enum class ListMode {
  Normal,
  Slow,       // answers after `delayMs`
  Silent,     // reads the request and never answers (until the mode changes or the client goes)
  ErrorPage,  // 200 with an HTML error page that does not hold the text "name"
  Empty,      // 200 with an empty body
};

struct ListCity {
  std::string name, status, address, speed;  // UTF-8; an empty speed gives no speed line
};

class ListSite {
 public:
  ListSite();
  ~ListSite();
  ListSite(const ListSite&) = delete;
  ListSite& operator=(const ListSite&) = delete;

  // Listens on 127.0.0.1:port, or a free port when 0.
  bool Start(int port);
  void Stop();
  int port() const;
  std::string Url(ListEndpoint endpoint) const;

  // `count` generated cities replace the list; every `maintenanceEvery`-th
  // one (0: none) has a status of "0", " 0 " or "00" in turn.
  void Generate(int count, int maintenanceEvery);
  void AddCity(ListCity city);
  void ClearCities();
  std::vector<ListCity> Cities();
  void SetMode(ListEndpoint endpoint, ListMode mode, int delayMs = 0);
  // Down closes the port (connections are refused); Up opens it again.
  void SetDown(bool down);
  int Requests(ListEndpoint endpoint);

  // The bodies as served in Normal mode.
  std::string ServerListBody();
  std::string SpeedListBody();

 private:
  struct Mode {
    ListMode mode = ListMode::Normal;
    int delayMs = 0;
    bool operator==(const Mode&) const = default;
  };
  bool Listen(int port);
  void Close();
  void Answer(ListEndpoint endpoint, httplib::Response& res);
  Mode ModeOf(ListEndpoint endpoint);

  mutable std::mutex mutex_;
  RequestHolds holds_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::vector<ListCity> cities_;
  Mode modes_[2];
  int requests_[2] = {0, 0};
};

// The site's command language (sandbox/README.md): "cities", "city",
// "no-cities", "list-requests" and "mode" of "serverlist", "speedlist" or
// "lists". nullopt when the line is none of them.
std::optional<std::string> RunListCommand(ListSite& site, const std::string& line);

}  // namespace rv::sandbox
