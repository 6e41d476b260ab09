/*
 * Keeps, per route name, the fault armed by a "reply" line and how many more replies it spoils.
 * RunCommand arms or disarms under mutex_, Take counts one use off, and Break passes the reply's
 * saved body and type to AnswerEchoFault with Nap as its sleep. Release wakes every Nap at once,
 * and Open clears that state before the service runs again.
 */
#include "sandbox/reply_faults.h"

#include <httplib.h>

#include <chrono>
#include <climits>
#include <sstream>

#include "platform/sandbox/sandbox_wire.h"

namespace rv::sandbox {

namespace {

bool IsRoute(const std::string& name) {
  return name == "dial" || name == "events" || name == "connections" || name == "hangup";
}

bool ParseFault(const std::string& name, EchoFault& fault) {
  if (name == "cut") fault = EchoFault::Cut;
  else if (name == "endless") fault = EchoFault::Endless;
  else if (name == "fail") fault = EchoFault::Fail;
  else return false;
  return true;
}

}  // namespace

std::optional<std::string> ReplyFaults::RunCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb, route, name;
  in >> verb;
  if (verb != "reply") return std::nullopt;
  in >> route >> name;
  if (!IsRoute(route)) return "error: unknown route '" + route + "'";
  EchoFault fault{};
  if (name != "normal" && !ParseFault(name, fault)) return "error: unknown fault '" + name + "'";
  // -1 stands for no count, so the fault stays until a "normal" line; a given count must be from 1
  // to INT_MAX.
  int count = -1;
  std::string rest;
  if (in >> rest) {
    uint64_t n = 0;
    if (!sandbox_wire::ParseNumber(rest, &n) || n < 1 || n > INT_MAX) return "error: the count is a number from 1 on";
    count = static_cast<int>(n);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (name == "normal") armed_.erase(route);
  else armed_[route] = {fault, count};
  return "ok";
}

std::optional<EchoFault> ReplyFaults::Take(const std::string& route) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = armed_.find(route);
  if (it == armed_.end()) return std::nullopt;
  const EchoFault fault = it->second.fault;
  // A counted fault is erased at its last use: with count 2, the first two Takes return it and the
  // third returns nullopt; -1 never reaches 0.
  if (it->second.remaining > 0 && --it->second.remaining == 0) armed_.erase(it);
  return fault;
}

void ReplyFaults::Break(EchoFault fault, const httplib::Request& req, httplib::Response& res) {
  // Body and type are copied before res is reset, because the reset clears them.
  const std::string body = res.body, type = res.get_header_value("Content-Type");
  res = httplib::Response();
  AnswerEchoFault(fault, body, type, req.path, req, res, [this](int ms) { return Nap(ms); });
}

bool ReplyFaults::Nap(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // True when the whole nap passed, false as soon as Release has set releasing_.
  return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return releasing_; });
}

void ReplyFaults::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    releasing_ = true;
  }
  wake_.notify_all();
}

void ReplyFaults::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  releasing_ = false;
}

}  // namespace rv::sandbox
