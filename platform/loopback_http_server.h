#pragma once
// An HTTP/1.1 server on 127.0.0.1 for the program's local interfaces, on the
// HTTP library the program carries. It answers on threads of its own; the
// handler is called on one of them, for several requests at once.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct LoopbackRequest {
  std::string method, path;  // the path without its query
  HttpHeaders headers;       // as sent, in order
  HttpHeaders query;         // the query's names and values, decoded
  std::string body;
  bool bodyTooLarge = false;  // over the limit: `body` holds nothing
  bool bodyUnreadable = false;

  // How many headers of that name (any case) the request carries, and the first one's value.
  size_t HeaderCount(std::string_view name) const;
  std::optional<std::string> Header(std::string_view name) const;
  // The first value of the query's `name` (matched exactly).
  std::optional<std::string> QueryValue(std::string_view name) const;
};

struct LoopbackReply {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  HttpHeaders headers;
};

struct LoopbackServerOptions {
  int port = 0;                    // 0: any free port
  size_t maxBodyBytes = 64 * 1024;  // a longer body is not kept (bodyTooLarge)
  int threads = 16;                // requests answered at once; more wait their turn
  int ioTimeoutS = 5;              // a client that sends or takes nothing this long is let go
  std::function<LoopbackReply(const LoopbackRequest&)> handler;
  // The reply to a request refused before it reached the handler (one that
  // cannot be parsed, a head too long): its status is given.
  std::function<LoopbackReply(int status)> refusal;
};

class LoopbackHttpServer {
 public:
  // Bound to 127.0.0.1 and answering; null when the port cannot be had.
  static std::unique_ptr<LoopbackHttpServer> Start(LoopbackServerOptions options);
  virtual ~LoopbackHttpServer() = default;
  virtual int Port() const = 0;
  // Stops taking connections and waits for the requests being answered.
  virtual void Stop() = 0;
};

}  // namespace rv
