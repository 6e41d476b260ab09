// A soak of the static line in the simulator: connect, watch, drop, redial,
// disconnect, over and over, with the service and the echo service failing
// at random (seeded, so a failing run can be replayed). Every line the
// results log gains is accounted for: it is one of the lines the flows
// write, it carries the address the echo service gave in its cycle, and the
// lines of each kind are exactly as many as the cycle's events call for.
//
// The normal test run does a short soak; ROVANTA_SOAK_CYCLES sets the
// number of cycles and ROVANTA_SOAK_SEED the seed (scripts/soak.sh runs
// 10,000 under AddressSanitizer and ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "core/controls.h"
#include "backends/sim/sim_ras.h"
#include "support/static_line.h"

namespace rv {
namespace {

using sim::DialScript;
using test::StaticLine;

constexpr const char* kStopped = "注意：已手动停止并成功断开连接，请重新连接使用。";
constexpr const char* kDialError = "注意：拨号出错，请点击【断开】再点击【修复故障】再连接使用！";

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// The kinds of line the static line's flows write into the results log.
enum class Kind { Server, RedialFailed, NoQuery, Redialed, QueryFailed, EmptyResult, Address, Unknown };
const char* KindName(Kind k) {
  static const char* names[] = {"server", "redial-failed", "no-query", "redialed",
                                "query-failed", "empty-result", "address", "unknown"};
  return names[static_cast<int>(k)];
}

// How the service answers the connect's dial in one cycle.
enum class DialFault { None, Rejected, NeverAnswers, RefusedAtOnce };
// How the echo service answers in one cycle.
enum class EchoFault { None, Slow, Silent, Down, Malformed };

struct Cycle {
  DialFault dial;
  EchoFault echo;
  int failedRedials;   // redials that fail before one gets through
  int64_t dropAfterMs; // after the monitor's first check
};

Cycle Draw(std::mt19937& random) {
  auto pick = [&](std::initializer_list<double> weights) {
    return std::discrete_distribution<int>(weights.begin(), weights.end())(random);
  };
  Cycle c;
  c.dial = static_cast<DialFault>(pick({70, 10, 10, 10}));
  c.echo = static_cast<EchoFault>(pick({50, 15, 15, 10, 10}));
  c.failedRedials = pick({60, 30, 10});
  c.dropAfterMs = std::uniform_int_distribution<int64_t>(0, 4000)(random);
  return c;
}

class Soak {
 public:
  explicit Soak(uint32_t seed) : random_(seed) {
    line_.Tick("选择框_掉线重拨");
    line_.Tick("选择框_记录每次连接ip");
    shown_ = line_.Log().size();
    generation_ = Update().generation;
  }

  // One cycle; false (with a reason) when the program did not get through it.
  bool RunCycle(int number, std::string* why) {
    const Cycle c = Draw(random_);
    address_ = "10." + std::to_string(number / 65536 % 256) + "." + std::to_string(number / 256 % 256) + "." +
               std::to_string(number % 256);
    SetEcho(c.echo);
    const int dialsBefore = Dials();
    line_.world.ras.SetScript(test::kServerAddress, ConnectScript(c.dial));
    line_.Click(ctl::kConnect);
    if (c.dial != DialFault::None) {
      if (!WaitConnectFailure(c.dial)) return Fail(why, "the failed connect left no readable text: " + line_.Message());
      return Disconnect(why);
    }
    if (!line_.world.RunUntil([&] { return line_.Message().rfind("已连接成功！", 0) == 0; }, 15000))
      return Fail(why, "no monitor after the connect: " + line_.Message());
    Expect(1, c.echo);  // the connect's address query

    // The link drops; the first redials fail, then one gets through.
    line_.world.Run(c.dropAfterMs);
    line_.world.ras.SetScript(test::kServerAddress, c.failedRedials ? RedialFailure() : DialScript::Connects());
    line_.world.ras.DropConnection(EntryName(line_.world.app.state.staticEntrySuffix.Get()));
    const int redialBase = dialsBefore + 1;
    if (c.failedRedials) {
      if (!line_.world.RunUntil([&] { return Dials() >= redialBase + c.failedRedials; },
                                120000))
        return Fail(why, "the failing redials (" + std::to_string(c.failedRedials) + ", drop after " +
                             std::to_string(c.dropAfterMs) + ") did not come; dials " +
                             std::to_string(Dials() - dialsBefore) + ", message " +
                             line_.Message() + ", connect enabled " + std::to_string(line_.Enabled(ctl::kConnect)));
      line_.world.ras.SetScript(test::kServerAddress, DialScript::Connects());
    }
    expected_[Kind::Server] += c.failedRedials + 1;
    expected_[Kind::RedialFailed] += c.failedRedials;
    expected_[Kind::NoQuery] += c.failedRedials;
    expected_[Kind::Redialed] += 1;
    Expect(1, c.echo);  // the redial's address query
    if (!line_.world.RunUntil([&] { return Settled(); }, 120000))
      return Fail(why, "the log did not reach the cycle's lines; last message " + line_.Message());
    if (Dials() != redialBase + c.failedRedials + 1)
      return Fail(why, "dials: " + std::to_string(Dials() - dialsBefore));
    return Disconnect(why);
  }

  const std::map<Kind, int64_t>& logged() const { return logged_; }
  const std::map<Kind, int64_t>& expected() const { return expected_; }
  int64_t lines() const { return lines_; }
  int64_t NowMs() { return line_.Now(); }

 private:
  // A server that opens the port, starts connecting the device and is
  // heard of no more (as the sandbox's silent servers do).
  static DialScript Silent() { return DialScript::States({0, 1, 2}); }
  // Dials of the program so far (counted as they pass: the service's own
  // record of them is copied whole at every look).
  int Dials() { return line_.checked.dials.load(); }
  static DialScript ConnectScript(DialFault f) {
    switch (f) {
      case DialFault::Rejected: return DialScript::FailsAt(5, sim::kErrorAuthenticationFailure);
      case DialFault::NeverAnswers: return Silent();
      case DialFault::RefusedAtOnce: return DialScript::RefusedAtOnce(ras_service::kErrorVpnUnreachable);
      case DialFault::None: break;
    }
    return DialScript::Connects();
  }
  DialScript RedialFailure() {
    return std::bernoulli_distribution(0.5)(random_) ? DialScript::FailsAt(5, sim::kErrorAuthenticationFailure)
                                                     : Silent();
  }
  void SetEcho(EchoFault f) {
    const std::string page = "var ipInfo = {ip:'" + address_ + "',address:'沙盒'};";
    switch (f) {
      case EchoFault::None: return line_.world.http.Serve(test::kIpEchoB, page);
      case EchoFault::Slow: return line_.world.http.Serve(test::kIpEchoB, page, 1500);
      case EchoFault::Silent: return line_.world.http.Silent(test::kIpEchoB);
      case EchoFault::Down: return line_.world.http.Down(test::kIpEchoB);
      case EchoFault::Malformed:
        return line_.world.http.Serve(test::kIpEchoB, "var ipInfo = {ip:'" + address_ + ",address:沙盒");
    }
  }
  // One address query of this cycle: its address, or the failure and the empty result.
  void Expect(int queries, EchoFault f) {
    if (f == EchoFault::None || f == EchoFault::Slow) {
      expected_[Kind::Address] += queries;
    } else {
      expected_[Kind::QueryFailed] += queries;
      expected_[Kind::EmptyResult] += queries;
    }
  }

  bool WaitConnectFailure(DialFault f) {
    if (f == DialFault::NeverAnswers) {
      line_.world.Run(3000);  // the states of a dial that hangs
      return !line_.Message().empty();
    }
    const std::string text =
        f == DialFault::Rejected ? sim::SimRas::ErrorText(sim::kErrorAuthenticationFailure) : kDialError;
    return line_.RunUntilMessage(text, 15000);
  }

  bool Disconnect(std::string* why) {
    line_.Click(ctl::kDisconnect);
    if (!line_.RunUntilMessage(kStopped, 15000)) return Fail(why, "no disconnect text: " + line_.Message());
    // Every worker of the cycle ends: none is left waiting for ever.
    if (!line_.world.RunUntil([&] { return line_.world.sched.LiveProgramThreads() == 1; }, 60000))
      return Fail(why, "workers left running: " + std::to_string(line_.world.sched.LiveProgramThreads() - 1));
    // The user's pause before the next connect: the disconnect's phonebook
    // tool acts a moment after it is run, and would end a dial begun sooner.
    line_.world.Run(std::uniform_int_distribution<int64_t>(500, 3000)(random_));
    Take();
    Flush();
    for (int k = 0; k <= static_cast<int>(Kind::Unknown); ++k)
      if (logged_[static_cast<Kind>(k)] != expected_[static_cast<Kind>(k)])
        return Fail(why, std::string("the log's ") + KindName(static_cast<Kind>(k)) + " lines differ from the cycle's events");
    return true;
  }

  // Every line the cycle calls for is in the log.
  bool Settled() {
    Take();
    for (const auto& [kind, n] : expected_)
      if (logged_[kind] < n) return false;
    return true;
  }

  Form::TextUpdate Update() {
    Form& w = line_.W();
    return w.TextSince(w.IndexOf(ctl::kResultsLog), generation_, shown_);
  }
  // The log's new text, line by line; the log is only ever appended to.
  void Take() {
    Form::TextUpdate u = Update();
    if (u.replaced && u.generation != generation_) {
      replaced_ = true;
      generation_ = u.generation;
    }
    shown_ = u.length;
    pending_ += u.text;
    for (size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
      Count(pending_.substr(0, end));
      pending_.erase(0, end + 2);
    }
  }
  // The cycle is over: what is left is a whole line.
  void Flush() {
    Count(pending_);
    pending_.clear();
  }
  void Count(const std::string& text) {
    if (text.empty()) return;
    ++lines_;
    ++logged_[Classify(text)];
    if (Classify(text) == Kind::Unknown) std::cerr << "unaccounted log line: " << text << "\n";
  }
  Kind Classify(const std::string& text) const {
    if (text == std::string("【") + test::kServerAddress + "】") return Kind::Server;
    if (text == "本次重拨连接失败！下一步进行中...") return Kind::RedialFailed;
    if (text == "连接失败不查询IP值，继续进行...") return Kind::NoQuery;
    if (text == "已重拨连接成功，继续进行监控中...") return Kind::Redialed;
    if (text == "当前ip查询失败，断开换个ip再试！") return Kind::QueryFailed;
    if (text == "当前IP：，地区：") return Kind::EmptyResult;
    if (text == "当前IP：" + address_ + "，地区：沙盒") return Kind::Address;
    return Kind::Unknown;
  }
  bool Fail(std::string* why, const std::string& reason) {
    *why = reason + "\nlog tail: " + Tail() + "\nlisted:";
    for (const sim::SimConnection& c : line_.world.ras.Connections())
      *why += " " + std::to_string(c.handle) + (c.connected ? "/up" : "/dialing");
    return false;
  }
  std::string Tail() {
    const std::string log = line_.Log();
    return log.substr(log.size() > 400 ? log.size() - 400 : 0);
  }

 public:
  bool replaced() const { return replaced_; }

 private:
  std::mt19937 random_;
  StaticLine line_;
  std::string address_;
  uint64_t generation_ = 0;
  size_t shown_ = 0;
  std::string pending_;
  bool replaced_ = false;
  int64_t lines_ = 0;
  std::map<Kind, int64_t> logged_, expected_;
};

std::string Tally(const std::map<Kind, int64_t>& counts) {
  std::string out;
  for (const auto& [kind, n] : counts) out += std::string(out.empty() ? "" : ", ") + KindName(kind) + " " + std::to_string(n);
  return out;
}

TEST(SupervisionSoak, CyclesWithRandomServiceFaultsAccountForEveryLogLine) {
  const int cycles = static_cast<int>(EnvNumber("ROVANTA_SOAK_CYCLES", 200));
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("ROVANTA_SOAK_SEED", 20261212));
  const auto start = std::chrono::steady_clock::now();
  Soak soak(seed);
  for (int i = 0; i < cycles; ++i) {
    std::string why;
    ASSERT_TRUE(soak.RunCycle(i, &why)) << "cycle " << i << " of seed " << seed << ": " << why
                                        << "\nlogged:   " << Tally(soak.logged())
                                        << "\nexpected: " << Tally(soak.expected());
  }
  EXPECT_FALSE(soak.replaced()) << "the results log was replaced, not appended to";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "soak: " << cycles << " cycles, seed " << seed << ", " << soak.lines() << " log lines accounted ("
            << Tally(soak.logged()) << "), " << soak.NowMs() / 1000 << " s of virtual time in " << seconds
            << " s\n";
  RecordProperty("cycles", cycles);
  RecordProperty("lines", static_cast<int>(soak.lines()));
}

}  // namespace
}  // namespace rv
