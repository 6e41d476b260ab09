#include "platform/loopback_http_server.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

namespace rv {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The library adds these to every request it reads; they are not the client's.
bool AddedByLibrary(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool CarriesBody(const httplib::Request& req) {
  return req.has_header("Transfer-Encoding") || req.get_header_value<uint64_t>("Content-Length") > 0;
}

// The port belongs to this program alone: no second listener may share it
// (Windows would let one with SO_REUSEADDR, Linux one with SO_REUSEPORT).
void ExclusivePort(socket_t sock) {
  int yes = 1;
#ifdef _WIN32
  setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

class HttplibServer final : public LoopbackHttpServer {
 public:
  explicit HttplibServer(LoopbackServerOptions options) : options_(std::move(options)) {}
  ~HttplibServer() override { Stop(); }

  bool Begin();
  int Port() const override { return port_; }
  void Stop() override {
    std::call_once(stopped_, [this] {
      server_.stop();
      if (thread_.joinable()) thread_.join();
    });
  }

 private:
  LoopbackRequest Translate(const httplib::Request& req) const;
  void Answer(const LoopbackRequest& request, httplib::Response& res) const;
  void Put(const LoopbackReply& reply, httplib::Response& res) const;
  void ReadBody(const httplib::ContentReader& reader, LoopbackRequest& request, httplib::Response& res) const;
  httplib::Server::HandlerResponse BeforeRouting(httplib::Request& req, httplib::Response& res) const;

  LoopbackServerOptions options_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::once_flag stopped_;
};

LoopbackRequest HttplibServer::Translate(const httplib::Request& req) const {
  LoopbackRequest request;
  request.method = req.method;
  request.path = req.path;
  for (const auto& [name, value] : req.params) request.query.emplace_back(name, value);
  for (const auto& [name, value] : req.headers)
    if (!AddedByLibrary(name)) request.headers.emplace_back(name, value);
  return request;
}

void HttplibServer::Put(const LoopbackReply& reply, httplib::Response& res) const {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
  res.set_content(reply.body, reply.contentType.c_str());
}

void HttplibServer::Answer(const LoopbackRequest& request, httplib::Response& res) const {
  Put(options_.handler(request), res);
}

// Reads the body in pieces and keeps at most the limit of it, whatever its
// framing (a length, chunks, compressed). A body over the limit is read on
// and dropped up to sixteen times the limit, so that the refusal reaches a
// client still sending (a socket closed on unread bytes would reset the
// connection under it); beyond that the connection is given up.
void HttplibServer::ReadBody(const httplib::ContentReader& reader, LoopbackRequest& request,
                             httplib::Response& res) const {
  bool over = false;
  size_t total = 0;
  const bool read = reader([&](const char* data, size_t size) {
    total += size;
    if (total > options_.maxBodyBytes) {
      over = true;
      request.body.clear();
      return total <= 16 * options_.maxBodyBytes;
    }
    request.body.append(data, size);
    return true;
  });
  if (read && !over) return;
  request.body.clear();
  // The library refuses a declared length over the limit itself, with 413.
  request.bodyTooLarge = over || res.status == 413;
  request.bodyUnreadable = !request.bodyTooLarge;
  res.status = -1;
}

// Requests whose body the server does not read are answered before routing,
// so that the library never reads one unbounded. The others get their framing
// settled: a request that declares no length and no chunks has no body (the
// library would read one until the connection closed), a multipart body is
// taken as plain bytes, and ranges of an answer are never sent.
httplib::Server::HandlerResponse HttplibServer::BeforeRouting(httplib::Request& req, httplib::Response& res) const {
  req.ranges.clear();
  const bool readsBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
  if (!readsBody) {
    Answer(Translate(req), res);
    if (CarriesBody(req)) res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  }
  if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
    req.set_header("Content-Length", "0");
  if (req.is_multipart_form_data()) req.headers.erase("Content-Type");
  return httplib::Server::HandlerResponse::Unhandled;
}

bool HttplibServer::Begin() {
  const int threads = options_.threads;
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server_.set_socket_options(ExclusivePort);
  // A reply goes out as its head and then its body: with Nagle's rule the
  // body would wait for the client's delayed acknowledgement of the head.
  server_.set_tcp_nodelay(true);
  server_.set_read_timeout(options_.ioTimeoutS, 0);
  server_.set_write_timeout(options_.ioTimeoutS, 0);
  server_.set_keep_alive_timeout(options_.ioTimeoutS);
  server_.set_payload_max_length(options_.maxBodyBytes);
  // The library hands the request it owns as const; settling its framing
  // before the body is read means changing it.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return BeforeRouting(const_cast<httplib::Request&>(req), res);
  });
  const httplib::Server::HandlerWithContentReader withBody = [this](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    LoopbackRequest request = Translate(req);
    ReadBody(reader, request, res);
    Answer(request, res);
  };
  server_.Post(".*", withBody).Put(".*", withBody).Patch(".*", withBody).Delete(".*", withBody);
  server_.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    Put(options_.refusal(res.status), res);
    return httplib::Server::HandlerResponse::Handled;
  }));
  server_.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Put(options_.refusal(500), res);
  });

  port_ = options_.port ? (server_.bind_to_port("127.0.0.1", options_.port) ? options_.port : 0)
                        : server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // A stop that came before the loop runs would be lost.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

}  // namespace

size_t LoopbackRequest::HeaderCount(std::string_view name) const {
  size_t n = 0;
  for (const auto& header : headers) n += SameName(header.first, name);
  return n;
}

std::optional<std::string> LoopbackRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return std::nullopt;
}

std::optional<std::string> LoopbackRequest::QueryValue(std::string_view name) const {
  for (const auto& [key, value] : query)
    if (key == name) return value;
  return std::nullopt;
}

std::unique_ptr<LoopbackHttpServer> LoopbackHttpServer::Start(LoopbackServerOptions options) {
  auto server = std::make_unique<HttplibServer>(std::move(options));
  if (!server->Begin()) return nullptr;
  return server;
}

}  // namespace rv
