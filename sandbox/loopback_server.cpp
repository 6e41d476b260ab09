#include "sandbox/loopback_server.h"

#include <httplib.h>

#include <chrono>

namespace rv::sandbox {

int BindLoopback(httplib::Server& server, int port) {
  // A reply goes out as its head and then its body: with Nagle's rule the
  // body would wait for the client's delayed acknowledgement of the head
  // (some 40 ms on loopback), on every listing and every dial report.
  server.set_tcp_nodelay(true);
  const int bound = port ? (server.bind_to_port("127.0.0.1", port) ? port : -1) : server.bind_to_any_port("127.0.0.1");
  return bound > 0 ? bound : 0;
}

void RunBound(httplib::Server& server, std::thread& thread) {
  thread = std::thread([&server] { server.listen_after_bind(); });
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace rv::sandbox
