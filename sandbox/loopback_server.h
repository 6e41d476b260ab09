#pragma once
// The listeners of the sandbox: httplib servers on 127.0.0.1, each run on a
// thread of its own.
#include <thread>

namespace httplib {
class Server;
}

namespace rv::sandbox {

// Binds `server` to 127.0.0.1:port, or a free port when 0; the port bound,
// 0 when it cannot be had.
int BindLoopback(httplib::Server& server, int port);
// Runs the bound server on `thread` and returns once it is running, since a
// stop that comes before it runs would be lost.
void RunBound(httplib::Server& server, std::thread& thread);

}  // namespace rv::sandbox
