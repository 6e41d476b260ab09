/*
 * Answers each request of the loopback control interface. Handle first runs Guard, which checks
 * the body size, an Origin header, the Host header and the key, in that order. It then finds the
 * route by path, checks its method and reads a POST body's options. Reads go to the line; connect,
 * rotate and disconnect go to the gate. Answers are JSON built with json::Object and json::Array,
 * except the CSV ledger and the HTML report page, and every refusal goes through ErrorReply, so
 * its body is one object with an "error" member.
 */
#include "control/control_routes.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "control/json.h"
#include "control/report_page.h"

namespace rv {

namespace {

// Lower-cases a copy in ASCII; the cast to unsigned char keeps bytes above 0x7F from reaching
// tolower as negative values. It is used for the Authorization scheme and the Host header.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Compares in a time that depends only on the key's length, so that the
// answer's timing says nothing about how much of a guess was right.
bool SameKey(std::string_view key, std::string_view given) {
  // A length mismatch sets diff to 1 at the start, and a shorter guess is padded with zero bytes,
  // so the loop still runs key.size() times and the answer is still false.
  unsigned diff = key.size() != given.size();
  for (size_t i = 0; i < key.size(); ++i)
    diff |= static_cast<unsigned char>(key[i]) ^ static_cast<unsigned char>(i < given.size() ? given[i] : 0);
  return diff == 0;
}

// The token of "Bearer TOKEN" (the scheme in any case); none for another scheme.
std::optional<std::string_view> BearerToken(std::string_view header) {
  // Needs the six letters, in any case, and then exactly one space at index 6, so "Bearer" alone
  // is too short and "Bearer\tKEY" fails. Spaces around the token are trimmed afterwards, so
  // "bearer   KEY  " gives "KEY".
  if (header.size() < 7 || Lower(header.substr(0, 6)) != "bearer" || header[6] != ' ') return std::nullopt;
  header.remove_prefix(7);
  while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  return header;
}

// Every JSON answer ends with a newline after the body; the status defaults to 200.
LoopbackReply Json(std::string body, int status = 200) {
  LoopbackReply reply;
  reply.status = status;
  reply.body = std::move(body) + "\n";
  return reply;
}

std::string StatusJson(const ControlStatus& s) {
  return json::Object()
      .Add("edition", s.edition)
      .Add("state", s.state)
      .Add("server", s.server)
      .Add("city", s.city)
      .Add("protocol", s.protocol)
      .Add("entry", s.entry)
      .Add("address", s.address)
      .Add("region", s.region)
      .AddOrNull("connected_since", s.connectedSince)
      .Add("rotations", s.rotations)
      .Add("last_rotation_ms", s.lastRotationMs)
      .Text();
}

// The three phase durations are serialised first and added through AddRaw, so they appear as a
// nested object rather than as a quoted string.
std::string RotationJson(const RotationAnswer& a) {
  const std::string phases =
      json::Object().Add("hangup_ms", a.hangupMs).Add("dial_ms", a.dialMs).Add("verify_ms", a.verifyMs).Text();
  return json::Object()
      .Add("address", a.address)
      .Add("region", a.region)
      .Add("server", a.server)
      .Add("city", a.city)
      .Add("previous", a.previous)
      .Add("took_ms", a.tookMs)
      .AddRaw("phases", phases)
      .Add("repeats_rejected", a.repeatsRejected)
      .Text();
}

std::string ServersJson(const std::vector<ServerRow>& rows) {
  std::vector<std::string> items;
  for (const ServerRow& r : rows)
    items.push_back(json::Object()
                        .Add("name", r.name)
                        .Add("status", r.status)
                        .Add("maintenance", r.maintenance)
                        .Add("address", r.address)
                        .Add("speed", r.speed)
                        .Text());
  return json::Array(items);
}

std::string AddressesJson(const std::vector<AddressRow>& rows) {
  std::vector<std::string> items;
  for (const AddressRow& r : rows)
    items.push_back(json::Object()
                        .Add("time", r.time)
                        .Add("address", r.address)
                        .Add("region", r.region)
                        .Add("server", r.server)
                        .Add("rejected", r.rejected)
                        .Text());
  return json::Array(items);
}

// Rows earlier than sinceSeconds, compared as ClockSeconds, are left out. With INT64_MIN, which
// LedgerReply passes when no since is given, every row stays. The repeat flag becomes the verdict
// text "repeat" or "new".
std::string LedgerJson(const std::vector<LedgerRow>& rows, int64_t sinceSeconds) {
  std::vector<std::string> items;
  for (const LedgerRow& r : rows) {
    if (ClockSeconds(r.time) < sinceSeconds) continue;
    items.push_back(json::Object()
                        .Add("time", IsoTime(r.time))
                        .Add("edition", r.edition)
                        .Add("server", r.server)
                        .Add("city", r.city)
                        .Add("protocol", r.protocol)
                        .Add("address", r.address)
                        .Add("region", r.region)
                        .Add("verdict", r.repeat ? "repeat" : "new")
                        .Add("took_ms", r.tookMs)
                        .Text());
  }
  return json::Array(items);
}

// The CSV answer carries every row whatever since says, with the header line ended by CRLF and an
// attachment filename in Content-Disposition.
LoopbackReply LedgerCsv(const std::vector<LedgerRow>& rows) {
  LoopbackReply reply;
  reply.contentType = "text/csv; charset=utf-8";
  reply.body = "\xEF\xBB\xBF" + std::string(kLedgerHeader) + "\r\n";
  for (const LedgerRow& r : rows) reply.body += LedgerLine(r);
  reply.headers.emplace_back("Content-Disposition", std::string("attachment; filename=\"") + kLedgerFileName + "\"");
  return reply;
}

// The answer of a connect or rotation; an error status the line gave without
// words gets the words of its kind.
LoopbackReply AnswerReply(const RotationAnswer& a) {
  if (a.httpStatus == 200) return Json(RotationJson(a));
  // Only exactly 200 is a success; any other status outside 400 to 599, such as 302, becomes 500,
  // so the caller always sees an error code.
  const int status = a.httpStatus >= 400 && a.httpStatus <= 599 ? a.httpStatus : 500;
  if (!a.error.empty()) return ErrorReply(status, a.error);
  // Reached only when the line gave no words of its own: 409, 503 and 504 get the words of their
  // kind, and every other status gets the general words.
  switch (status) {
    case 409: return ErrorReply(status, "the line cannot do that now");
    case 503: return ErrorReply(status, "the service failed the dial");
    case 504: return ErrorReply(status, "the time-out passed before the line had a new address");
    default: return ErrorReply(status, "the line could not do that");
  }
}

// The options a POST may set; an empty body or {} keeps the default timeout.
struct Options {
  int timeoutS = kDefaultRotateTimeoutS;
};

// The body of a POST: nothing, or one object with the members the route
// takes. The error in plain words, or none.
std::optional<std::string> ReadOptions(const std::string& body, bool takesTimeout, Options& options) {
  // A body that is empty or only whitespace sets nothing and is not an error.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  const json::Parsed parsed = json::Parse(body);
  if (!parsed.value) return parsed.error;
  if (parsed.value->kind != json::Value::Kind::Object) return std::string("the body must be a JSON object");
  // Any member on a route that takes no timeout is refused, so /v1/disconnect accepts only an
  // empty body or {}. The parser has already refused a repeated name.
  for (const auto& [name, value] : parsed.value->members) {
    if (!takesTimeout || name != "timeout_s") return "unknown field \"" + name + "\"";
    const std::optional<int64_t> seconds = value.Whole();
    // Whole refuses fractions and exponents. So {"timeout_s": 30} sets 30, while 30.0, 3e1, "30"
    // and 3 are all refused with the allowed range in the words.
    if (!seconds || *seconds < kMinRotateTimeoutS || *seconds > kMaxRotateTimeoutS)
      return std::string("timeout_s must be a whole number of seconds from ")
                 .append(std::to_string(kMinRotateTimeoutS)) + " to " +
             std::to_string(kMaxRotateTimeoutS);
    options.timeoutS = static_cast<int>(*seconds);
  }
  return std::nullopt;
}

struct Route {
  std::string_view path, method;
  bool takesTimeout;
};

// The routes, one entry per path; Handle matches by exact path, then by method. takesTimeout marks
// the POSTs whose body may carry timeout_s.
constexpr Route kRoutes[] = {
    {"/v1/status", "GET", false},   {"/v1/servers", "GET", false},  {"/v1/addresses", "GET", false},
    {"/v1/rotate", "POST", true},   {"/v1/connect", "POST", true},  {"/v1/disconnect", "POST", false},
    {"/v1/ledger", "GET", false},   {"/v1/ledger.csv", "GET", false}, {"/", "GET", false},
};

}  // namespace

// Shared by every refusal in this file and callable from outside. The words go through json::Quote
// inside Add, so quotes and control characters in them are escaped.
LoopbackReply ErrorReply(int status, const std::string& words) {
  return Json(json::Object().Add("error", words).Text(), status);
}

// Static, so the server can answer before routing. Statuses other than 413, 414 and 500 all get
// the words for a request that could not be read.
LoopbackReply ControlRoutes::Refusal(int status) {
  switch (status) {
    case 413: return ErrorReply(status, "the body is larger than 64 KiB");
    case 414: return ErrorReply(status, "the request line is too long");
    case 500: return ErrorReply(status, "the program failed to answer");
    default: return ErrorReply(status, "the request could not be read as HTTP/1.1");
  }
}

bool ControlRoutes::HostAllowed(const std::string& host) const {
  const std::string value = Lower(host);
  for (const std::string_view name : {"127.0.0.1", "localhost"}) {
    if (value == name || value == std::string(name) + ":" + std::to_string(port_)) return true;
  }
  return false;
}

// The checks every request passes before its route: an empty reply's
// status is 0.
LoopbackReply ControlRoutes::Guard(const LoopbackRequest& request) const {
  // The order decides which error a request gets: an oversized body is refused before anything
  // else is looked at, then an Origin header, then the Host, and only then the key.
  if (request.bodyTooLarge) return Refusal(413);
  if (request.HeaderCount("Origin") > 0)
    return ErrorReply(403, "requests from web pages (with an Origin header) are refused");
  const std::optional<std::string> host = request.Header("Host");
  // Exactly one Host header must be present; the || stops before *host is read when the count is
  // not one.
  if (request.HeaderCount("Host") != 1 || !HostAllowed(*host))
    return ErrorReply(403, "the Host header must be 127.0.0.1 or localhost");
  LoopbackReply refused;
  // The report page's 401s go out without the WWW-Authenticate header that the API routes add.
  if (request.path == "/") {
    // The report page is opened by typing its address: the key comes in it.
    const std::optional<std::string> given = request.QueryValue("key");
    if (!given) return ErrorReply(401, "no key: open /?key=KEY with the Key of rovanta-control.ini");
    if (!SameKey(key_, *given)) return ErrorReply(401, "the key is wrong");
    return LoopbackReply{0, {}, {}, {}};
  }
  // Zero Authorization headers, or several, count as none, so the request gets the "no key"
  // answer.
  const std::string authorization = request.HeaderCount("Authorization") == 1 ? *request.Header("Authorization") : "";
  const std::optional<std::string_view> token = BearerToken(authorization);
  if (!token)
    refused = ErrorReply(401, "no key: send the header \"Authorization: Bearer KEY\" with the Key of rovanta-control.ini");
  else if (!SameKey(key_, *token))
    refused = ErrorReply(401, "the key is wrong");
  else
    return LoopbackReply{0, {}, {}, {}};
  // Both 401s of the API routes name the Bearer scheme in WWW-Authenticate.
  refused.headers.emplace_back("WWW-Authenticate", "Bearer");
  return refused;
}

LoopbackReply ControlRoutes::LedgerReply(const LoopbackRequest& request) {
  // INT64_MIN keeps every row when since is absent.
  int64_t since = INT64_MIN;
  if (const std::optional<std::string> given = request.QueryValue("since")) {
    std::string text = *given;
    // A "+" the caller did not escape arrives as a space.
    if (text.size() == 25 && text[19] == ' ') text[19] = '+';
    const std::optional<LocalTime> time = ParseIsoTime(text);
    // A since that does not parse is a 400 even for ledger.csv, which does not use the value
    // otherwise.
    if (!time) return ErrorReply(400, "since must be a time like 2026-12-13T14:05:09+08:00");
    since = ClockSeconds(*time);
  }
  const std::optional<LedgerView> ledger = line_.Ledger();
  // Checked after since, so a bad since is reported even while the ledger is off.
  if (!ledger) return ErrorReply(404, "the address ledger is off: turn it on in [Ledger] of rovanta-control.ini");
  if (request.path == "/v1/ledger.csv") return LedgerCsv(ledger->rows);
  return Json(LedgerJson(ledger->rows, since));
}

LoopbackReply ControlRoutes::ReportReply() {
  const std::optional<LedgerSummary> ledger = line_.LedgerReport();
  LoopbackReply reply;
  reply.contentType = "text/html; charset=utf-8";
  // When LedgerReport gives none, the page is built with a null ledger pointer.
  reply.body = ReportPage(line_.Status(), ledger ? &*ledger : nullptr);
  // The page only shows: no script, nothing loaded from anywhere.
  reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  // no-store asks clients and caches not to keep a copy of the page.
  reply.headers.emplace_back("Cache-Control", "no-store");
  return reply;
}

LoopbackReply ControlRoutes::Handle(const LoopbackRequest& request) {
  // Guard signals a pass with status 0; any other status is its refusal and is sent as it is.
  if (LoopbackReply refused = Guard(request); refused.status != 0) return refused;
  const Route* route = nullptr;
  for (const Route& r : kRoutes)
    if (r.path == request.path) route = &r;
  if (!route) return ErrorReply(404, "no such route: " + request.path);
  // A known path with another method gets 405 and an Allow header naming the one method it takes;
  // for example, GET /v1/rotate is told POST.
  if (route->method != request.method) {
    LoopbackReply reply = ErrorReply(405, request.method + " is not taken here; " + request.path + " takes " +
                                              std::string(route->method));
    reply.headers.emplace_back("Allow", std::string(route->method));
    return reply;
  }
  // Checked after the route and method, so an unknown path or a wrong method is reported first.
  if (request.bodyUnreadable) return ErrorReply(400, "the body could not be read");
  Options options;
  // GET bodies are never read. A POST's options are parsed before the line or gate is called, so a
  // bad body changes nothing.
  if (route->method == "POST")
    if (const std::optional<std::string> error = ReadOptions(request.body, route->takesTimeout, options))
      return ErrorReply(400, *error);

  if (route->path == "/v1/status") return Json(StatusJson(line_.Status()));
  if (route->path == "/v1/servers") {
    const std::optional<std::vector<ServerRow>> rows = line_.Servers();
    if (!rows) return ErrorReply(404, "the static line has no server list");
    return Json(ServersJson(*rows));
  }
  if (route->path == "/v1/addresses") return Json(AddressesJson(line_.Addresses()));
  if (route->path == "/") return ReportReply();
  if (route->path == "/v1/ledger" || route->path == "/v1/ledger.csv") return LedgerReply(request);
  if (route->path == "/v1/rotate") return AnswerReply(gate_.Rotate(options.timeoutS));
  if (route->path == "/v1/connect") return AnswerReply(gate_.Connect(options.timeoutS));
  // Every other route has returned above, so only /v1/disconnect reaches here. On success it
  // answers with the line's status rather than the rotation answer.
  const RotationAnswer stopped = gate_.Disconnect();
  if (stopped.httpStatus != 200) return AnswerReply(stopped);
  return Json(StatusJson(line_.Status()));
}

}  // namespace rv
