/*
 * Answers GET requests from a table of routes keyed by the exact URL and spends virtual time
 * through the runtime's Pause. Each request is logged with its virtual time before the route is
 * looked up, so refused, silent and answered requests all appear in Requests and RequestedUrls.
 */
#include "backends/sim/sim_http.h"

#include <optional>

namespace rv::sim {

std::string SimHttp::Get(const std::string& url, const HttpHeaders& headers, int timeoutMs) {
  std::optional<Route> route;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({url, headers, timeoutMs, runtime_.NowMs()});
    auto it = routes_.find(url);
    if (it != routes_.end()) route = it->second;
  }
  // A URL with no route gets an empty body at once, with no virtual time spent.
  if (!route) return {};
  // A non-positive time-out falls back to kHttpDefaultReceiveMs. With timeoutMs 1000 and a route
  // delayed 1000 ms, the delay is not below the limit, so the call pauses 1000 ms and returns
  // empty, as a time-out.
  const int64_t limit = timeoutMs > 0 ? timeoutMs : kHttpDefaultReceiveMs;
  if (route->silent || route->delayMs >= limit) {
    runtime_.Pause(limit);
    return {};
  }
  runtime_.Pause(route->delayMs);
  // The route here is a copy, so truncating and moving the body leaves the stored route intact for
  // later requests.
  if (route->body.size() > kMaxHttpBodyBytes) route->body.resize(kMaxHttpBodyBytes);
  return std::move(route->body);
}

void SimHttp::Serve(const std::string& url, std::string body, int64_t delayMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any earlier route for the URL, including a silent one.
  routes_[url] = Route{std::move(body), delayMs, false};
}

void SimHttp::Silent(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[url] = Route{{}, 0, true};
}

void SimHttp::Down(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.erase(url);
}

std::vector<SimHttpRequest> SimHttp::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> SimHttp::RequestedUrls() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> urls;
  for (const auto& r : requests_) urls.push_back(r.url);
  return urls;
}

}  // namespace rv::sim
