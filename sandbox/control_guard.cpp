/*
 * Guards an httplib server's command paths: a pre-routing handler passes every request outside the
 * guarded prefixes, and under them only one with a single loopback Host header and a single key
 * header equal to this run's key.
 */
#include "sandbox/control_guard.h"

#include <httplib.h>

#include <cctype>
#include <random>

namespace rv::sandbox {

std::string NewControlKey() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string key;
  // Four 32-bit draws, each spent low nibble first, give 4 × 8 = 32 digits.
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = source();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) key += kHex[bits & 0xF];
  }
  return key;
}

bool IsGuardedPath(std::string_view path) {
  for (const char* prefix : kGuardedPrefixes)
    if (path.substr(0, std::string_view(prefix).size()) == prefix) return true;
  return false;
}

bool IsLoopbackHost(std::string_view host) {
  const size_t colon = host.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  std::string name(host.substr(0, colon));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "127.0.0.1" || name == "localhost";
}

bool MayCommand(const httplib::Request& req, const std::string& key) {
  // An empty key refuses every request, and a repeated header is refused rather than chosen from.
  if (key.empty() || req.get_header_value_count("Host") != 1 ||
      req.get_header_value_count(sandbox_wire::kKeyHeader) != 1)
    return false;
  if (!IsLoopbackHost(req.get_header_value("Host"))) return false;
  // Compared in full whatever the first difference, so that the time taken
  // tells nothing about the key.
  const std::string sent = req.get_header_value(sandbox_wire::kKeyHeader);
  // A length mismatch sets the flag at once; a shorter sent value is compared as if padded with
  // zeros, so "ab" against the key "abc" still fails.
  unsigned difference = sent.size() != key.size();
  for (size_t i = 0; i < key.size(); ++i) difference |= static_cast<unsigned char>(key[i]) ^
                                                         static_cast<unsigned char>(i < sent.size() ? sent[i] : 0);
  return difference == 0;
}

void GuardCommandPaths(httplib::Server& server, std::string key) {
  server.set_pre_routing_handler([key = std::move(key)](const httplib::Request& req, httplib::Response& res) {
    if (!IsGuardedPath(req.path) || MayCommand(req, key)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 403;
    res.set_content("error: this endpoint takes requests from the program and its tools only\n",
                    "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
}

}  // namespace rv::sandbox
