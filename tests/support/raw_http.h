#pragma once
// One HTTP exchange over a plain socket to 127.0.0.1, for tests that must
// send exactly the bytes they mean (no Host, two Hosts, a broken request
// line): the request as given, then the reply, read to the end of the body
// its Content-Length announces (or until the server closes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace rv::test {

struct RawReply {
  int status = 0;  // 0: no reply
  std::string head, body;
};

// Whether `received` holds a whole reply with a Content-Length.
inline bool Complete(const std::string& received) {
  const size_t split = received.find("\r\n\r\n");
  if (split == std::string::npos) return false;
  std::string head = received.substr(0, split);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t field = head.find("\r\ncontent-length:");
  if (field == std::string::npos) return false;
  return received.size() - split - 4 >= std::strtoul(head.c_str() + field + 17, nullptr, 10);
}

inline RawReply RawHttp(int port, const std::string& request) {
  RawReply reply;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return reply;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval limit{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string received;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (size_t sent = 0; sent < request.size();) {
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    char buffer[4096];
    for (ssize_t n; !Complete(received) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
      received.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  const size_t split = received.find("\r\n\r\n");
  if (received.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return reply;
  reply.status = std::atoi(received.c_str() + 9);
  reply.head = received.substr(0, split);
  reply.body = received.substr(split + 4);
  return reply;
}

// A request with the given extra header lines (each ending in CR LF), closing the connection after it.
inline std::string Request(const std::string& method, const std::string& path, const std::string& headers,
                           const std::string& body = "") {
  std::string text = method + " " + path + " HTTP/1.1\r\n" + headers;
  if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "Connection: close\r\n\r\n" + body;
}

}  // namespace rv::test
