#include "sandbox/list_site.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "platform/codepage.h"
#include "sandbox/loopback_server.h"
#include "sandbox/tapped_server.h"

namespace rv::sandbox {

namespace {

// Both tables are indexed by ListEndpoint, and FindName casts the index of a matched name back to
// the enum, so each order must follow its enum: "errorpage" is index 3, which becomes
// ListMode::ErrorPage.
constexpr const char* kPaths[] = {"/serverlist", "/speedlist"};
constexpr const char* kEndpointNames[] = {"serverlist", "speedlist"};
constexpr const char* kModeNames[] = {"normal", "slow", "silent", "errorpage", "empty"};
// Maintenance cities take these statuses in turn, as worked out in Generate.
constexpr const char* kMaintenanceStatuses[] = {"0", " 0 ", "00"};
constexpr const char* kProvinces[] = {"浙江", "河南", "广东", "江苏", "山东", "四川", "湖北", "福建",
                                      "湖南", "安徽", "河北", "辽宁", "江西", "陕西", "云南", "广西"};
constexpr int kLongestSilenceMs = 10 * 60 * 1000;
constexpr const char* kErrorPage =
    "<html><head><title>503 Service Unavailable</title></head>"
    "<body><h1>Service Unavailable</h1><p>Try again later.</p></body></html>";

std::string JsonObject(const ListCity& c) {
  return R"({"name":")" + c.name + R"(","status":")" + c.status + R"(","address":")" + c.address + R"("})";
}

template <size_t N, typename E>
bool FindName(const std::string& word, const char* const (&names)[N], E& out) {
  for (size_t i = 0; i < N; ++i)
    if (word == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

}  // namespace

// Thirty cities, with every seventh under maintenance: cities 7, 14, 21 and 28.
ListSite::ListSite() { Generate(30, 7); }

ListSite::~ListSite() { Stop(); }

bool ListSite::Start(int port) { return Listen(port); }

void ListSite::Stop() { Close(); }

int ListSite::port() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_;
}

std::string ListSite::Url(ListEndpoint endpoint) const {
  return "http://127.0.0.1:" + std::to_string(port()) + kPaths[static_cast<int>(endpoint)];
}

bool ListSite::Listen(int port) {
  auto server = std::make_unique<TappedServer>(nullptr, nullptr);
  for (ListEndpoint e : {ListEndpoint::ServerList, ListEndpoint::SpeedList})
    server->Get(kPaths[static_cast<int>(e)],
                [this, e](const httplib::Request&, httplib::Response& res) { Answer(e, res); });
  // BindLoopback gives 0 when the port cannot be had. `port_` changes only after a successful
  // bind, so SetDown(false) rebinds the port that was last bound.
  const int bound = BindLoopback(*server, port);
  if (bound <= 0) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    port_ = bound;
  }
  // Reset before the new server takes any request, because a Close before a restart has released
  // the holds.
  holds_.Reset();
  server_ = std::move(server);
  // The lambda takes a raw pointer; `server_` keeps the server alive until Close has joined this
  // thread.
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // A stop that comes before the server runs would be lost.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ListSite::Close() {
  if (!server_) return;
  // The holds are released before the stop so that a held request can end, as Answer describes,
  // and the thread can be joined.
  holds_.Release();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void ListSite::SetDown(bool down) {
  if (down) {
    Close();
  } else if (!server_ && port()) {
    Listen(port());  // back on the same port
  }
}

void ListSite::Generate(int count, int maintenanceEvery) {
  std::lock_guard<std::mutex> lock(mutex_);
  cities_.clear();
  // A negative count reserves nothing and skips the loop, which leaves the list empty.
  cities_.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 1; i <= count; ++i) {
    ListCity c;
    // Names cycle through the 16 provinces, so city 17 starts again with the first one.
    c.name = std::string(kProvinces[(i - 1) % std::size(kProvinces)]) + "动态" + std::to_string(i);
    const bool maintenance = maintenanceEvery > 0 && i % maintenanceEvery == 0;
    // With maintenanceEvery 7: city 7 gives index 0, "0"; city 14 gives " 0 "; city 21 gives "00";
    // city 28 wraps back to "0".
    c.status = maintenance ? kMaintenanceStatuses[(i / maintenanceEvery - 1) % 3] : "1";
    char host[32];
    std::snprintf(host, sizeof host, "c%d.sandbox", i);
    c.address = host;
    // Speeds stay within 10..99M: city 1 gives 17M, and city 13 gives 10 + 91 % 90 = 11M.
    c.speed = std::to_string(10 + (i * 7) % 90) + "M";
    cities_.push_back(std::move(c));
  }
}

void ListSite::AddCity(ListCity city) {
  std::lock_guard<std::mutex> lock(mutex_);
  cities_.push_back(std::move(city));
}

void ListSite::ClearCities() {
  std::lock_guard<std::mutex> lock(mutex_);
  cities_.clear();
}

std::vector<ListCity> ListSite::Cities() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cities_;
}

void ListSite::SetMode(ListEndpoint endpoint, ListMode mode, int delayMs) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    modes_[static_cast<int>(endpoint)] = {mode, delayMs};
  }
  // Changed is called after the lock is dropped, so held requests can read the new mode through
  // ModeOf.
  holds_.Changed();
}

ListSite::Mode ListSite::ModeOf(ListEndpoint endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  return modes_[static_cast<int>(endpoint)];
}

int ListSite::Requests(ListEndpoint endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[static_cast<int>(endpoint)];
}

std::string ListSite::ServerListBody() {
  std::string body = "[";
  for (const ListCity& c : Cities()) {
    // A size above 1 means an object already follows "[", so the comma goes between objects; no
    // cities gives "[]".
    if (body.size() > 1) body += ",";
    body += JsonObject(c);
  }
  return body + "]";
}

std::string ListSite::SpeedListBody() {
  std::string text;
  for (const ListCity& c : Cities())
    if (!c.speed.empty()) text += "【" + c.name + "】[" + c.speed + "]\r\n";
  return Utf8ToGbkBytes(text);
}

// The count goes up for every request, including those that are later held or end with 503.
void ListSite::Answer(ListEndpoint endpoint, httplib::Response& res) {
  Mode m;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int e = static_cast<int>(endpoint);
    ++requests_[e];
    m = modes_[e];
  }
  // A held request is answered as the mode says once it changes; it ends
  // unanswered when its client has gone or the site stops.
  const std::optional<Mode> held =
      HoldAsTheModeSays<Mode>(holds_, m, kLongestSilenceMs, [&] { return ModeOf(endpoint); });
  if (!held) {
    res.status = 503;
    return;
  }
  const bool utf8 = endpoint == ListEndpoint::ServerList;
  const char* type = utf8 ? "application/json; charset=utf-8" : "text/plain; charset=gb2312";
  // Normal, Slow and Silent fall through to the real body; any delay has already been spent in the
  // hold.
  switch (held->mode) {
    case ListMode::ErrorPage:
      // The error page ignores the endpoint's content type.
      res.set_content(kErrorPage, "text/html");
      return;
    case ListMode::Empty:
      res.set_content("", type);
      return;
    default:
      break;
  }
  res.set_content(utf8 ? ServerListBody() : SpeedListBody(), type);
}

namespace {

// mode serverlist|speedlist MODE [MS], mode lists down|up; nullopt for
// another endpoint's mode.
std::optional<std::string> ModeCommand(ListSite& site, std::istringstream& in) {
  std::string endpointName, modeName;
  in >> endpointName >> modeName;
  // "lists" is checked first because it takes down or brings up the whole site, not one endpoint.
  if (endpointName == "lists") {
    if (modeName != "down" && modeName != "up") return "error: mode lists down|up";
    site.SetDown(modeName == "down");
    return "ok";
  }
  ListEndpoint endpoint;
  ListMode mode;
  // An unknown endpoint returns nullopt, so that Provider can pass a line such as "mode page-a
  // slow" on to the echo commands.
  if (!FindName(endpointName, kEndpointNames, endpoint)) return std::nullopt;
  if (!FindName(modeName, kModeNames, mode)) return "error: unknown mode '" + modeName + "'";
  int ms = 0;
  // With no delay given, or a word in its place, the delay is 0: "mode speedlist slow" sets Slow
  // with 0 ms.
  if (!(in >> ms)) ms = 0;
  if (ms < 0) return "error: negative delay";
  site.SetMode(endpoint, mode, ms);
  return "ok";
}

std::string CitiesCommand(ListSite& site, std::istringstream& in) {
  long count = -1, every = 0;
  std::string word;
  // "cities 50 maintenance 5" is accepted; a count above 1000000, or any extra word other than
  // "maintenance", gets the usage error.
  if (!(in >> count) || count < 0 || count > 1000000) return "error: cities N [maintenance K]";
  if (in >> word) {
    if (word != "maintenance" || !(in >> every) || every < 0) return "error: cities N [maintenance K]";
  }
  site.Generate(static_cast<int>(count), static_cast<int>(every));
  return "ok";
}

// city NAME STATUS ADDRESS [SPEED]; "_" stands for a space in STATUS, "-" for none.
std::string CityCommand(ListSite& site, std::istringstream& in) {
  ListCity c;
  if (!(in >> c.name >> c.status >> c.address)) return "error: city NAME STATUS ADDRESS [SPEED]";
  // "_" lets a status with spaces be one word: "_0_" becomes " 0 ".
  for (char& ch : c.status)
    if (ch == '_') ch = ' ';
  if (c.status == "-") c.status.clear();
  in >> c.speed;
  site.AddCity(std::move(c));
  return "ok";
}

}  // namespace

// nullopt for any other verb, so Provider goes on to its other command readers.
std::optional<std::string> RunListCommand(ListSite& site, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "cities") return CitiesCommand(site, in);
  if (verb == "city") return CityCommand(site, in);
  if (verb == "no-cities") {
    site.ClearCities();
    return "ok";
  }
  if (verb == "mode") return ModeCommand(site, in);
  if (verb == "list-requests")
    return "serverlist " + std::to_string(site.Requests(ListEndpoint::ServerList)) + "\nspeedlist " +
           std::to_string(site.Requests(ListEndpoint::SpeedList)) + "\nend";
  return std::nullopt;
}

}  // namespace rv::sandbox
