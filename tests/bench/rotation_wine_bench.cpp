// The control interface of the real 64-bit program under Wine against the
// sandbox provider in this process, called over HTTP from here:
// - the static line: one POST /v1/connect, then 20 POST /v1/rotate, each
//   against a 1 s dial. For each: took_ms and its phases from the answer,
//   the request-to-answer time seen here, and the program's own share: the
//   answer time less the waits the program's flows prescribe for a static
//   rotation, which are
//     the disconnect's 500 ms after its hang-up (supervision/disconnect.cpp),
//     the 3 s pause between the disconnect and the connect
//       (control/session_control.cpp, as F1 has it),
//     the connect attempt's first 1 s wait after the dial and its further
//       1 s waits until the dial reports connected (supervision/connect_flow.cpp).
//   The provider's 1 s dial runs inside those 1 s waits, so it is not taken
//   off twice: the waits are 3,500 ms + k x 1,000 ms, k the connect attempt's
//   1 s waits, read from the answer's dial_ms (its whole seconds: the
//   program's own work inside the dial phase is well under a second);
// - the dynamic line with list cycling ticked in its settings file: GET
//   /v1/status answer times, 200 requests while the cycle dials, hangs up and
//   moves on from row to row.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/controls.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "sandbox/vpn_scenario.h"
#include "series.h"
#include "wine/sandbox_program.h"

namespace {

using namespace rv;
using namespace rv::wine;
using bench::Series;
using Clock = std::chrono::steady_clock;

constexpr int kRotations = 20;
constexpr int kStatusRequests = 200;
constexpr const char* kKey = "bench-key-0123456789abcdef";
// Eleven state reports 90 ms apart after 10 ms: connected 1 s after the dial.
constexpr const char* kOneSecondDial = "server * accept delay 10 step 90";
// The waits of a static rotation outside the connect attempt's 1 s polls.
constexpr double kDisconnectWaitMs = 500, kRenewPauseMs = 3000, kPollMs = 1000;

int Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

// A loopback port nobody listens on now.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

std::string ControlFile(int port) {
  return "[Control]\r\nEnabled=1\r\nPort=" + std::to_string(port) + "\r\nKey=" + kKey + "\r\nOnNewAddress=\r\n";
}

// The number after "key": in a flat JSON answer; -1 when absent.
double NumberOf(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

double Quantile(const Series& s, double q) {
  if (s.v.empty()) return -1;
  std::vector<double> v = s.v;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void Row(const char* label, const Series& s) {
  std::printf("%-44s %9.1f %9.1f %9.1f %6zu\n", label, Quantile(s, 0.5), Quantile(s, 0.95), s.Worst(), s.v.size());
}

struct Client {
  explicit Client(int port) : http("127.0.0.1", port) {
    http.set_read_timeout(180, 0);
    http.set_connection_timeout(5, 0);
    // As curl and rvctl do: the request's body must not wait for the
    // acknowledgement of its headers.
    http.set_tcp_nodelay(true);
  }
  httplib::Headers Auth() const { return {{"Authorization", std::string("Bearer ") + kKey}}; }
  // POST `route` with a 120 s time-out: the answer's body, empty unless 200; its time in *ms.
  std::string Post(const std::string& route, double* ms) {
    const auto start = Clock::now();
    auto r = http.Post(route, Auth(), "{\"timeout_s\": 120}", "application/json");
    *ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!r || r->status != 200) {
      std::fprintf(stderr, "%s: %s\n", route.c_str(), r ? (std::to_string(r->status) + " " + r->body).c_str() : "no answer");
      return "";
    }
    return r->body;
  }
  httplib::Client http;
};

// The window's program in a fresh folder with the control file (and the
// given files) beside it, its window waited for.
struct ProgramUnderWine {
  ProgramUnderWine(sandbox::Provider& provider, const std::string& edition, const std::string& window,
                   ProgramFiles files, int port) {
    files["rovanta-control.ini"] = ControlFile(port);
    for (auto& [name, bytes] : SandboxFiles(provider)) files[name] = bytes;
    const std::string dir = PrepareProgramFolder(WineHost::Get(), edition, files);
    program = std::make_unique<WineProcess>(dir + "/Rovanta.exe", std::vector<std::string>{},
                                            EnvVars{{"LANG", "zh_CN.UTF-8"}}, false, dir);
    driver = std::make_unique<Driver>();
    up = driver->Call("wait-window " + window + " 60000", 70000).ok;
  }
  ~ProgramUnderWine() {
    if (up) driver->Call("close");
    program->Wait(20000);
  }
  std::unique_ptr<WineProcess> program;
  std::unique_ptr<Driver> driver;
  bool up = false;
};

int StaticRotations() {
  sandbox::Provider provider;
  sandbox::LoadDefaultScenario(provider.vpn());
  if (provider.RunCommand(kOneSecondDial) != "ok") return Fail("scenario");
  if (!provider.Start(0)) return Fail("the provider cannot listen");
  const int port = FreePort();
  ProgramUnderWine run(provider, "static", "StaticLineWindow", {}, port);
  if (!run.up) return Fail("the static window did not appear");
  StaticWindowUser(*run.driver).FillIn(StaticProgramRun::kServer, StaticProgramRun::kUser,
                                       StaticProgramRun::kPassword);
  Client client(port);
  double ms = 0;
  // The typed keys reach the program's form through the window's message
  // queue: the first connect may come before the last of them.
  bool connected = false;
  for (int i = 0; i < 10 && !connected; ++i) {
    connected = !client.Post("/v1/connect", &ms).empty();
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (!connected) return Fail("the first connect failed");

  Series took, hangup, dial, verify, answer, ownTook, ownAnswer, providerDial, polls;
  for (int i = 0; i < kRotations; ++i) {
    const size_t dialsBefore = provider.vpn().Connections().size();
    const std::string body = client.Post("/v1/rotate", &ms);
    if (body.empty()) return Fail("rotation " + std::to_string(i + 1) + " failed");
    const double t = NumberOf(body, "took_ms"), d = NumberOf(body, "dial_ms");
    const double k = std::max(1.0, static_cast<double>(static_cast<int64_t>(d / kPollMs)));
    const double waits = kDisconnectWaitMs + kRenewPauseMs + k * kPollMs;
    took.Add(t);
    hangup.Add(NumberOf(body, "hangup_ms"));
    dial.Add(d);
    verify.Add(NumberOf(body, "verify_ms"));
    answer.Add(ms);
    ownTook.Add(t - waits);
    ownAnswer.Add(ms - waits);
    polls.Add(k);
    const auto all = provider.vpn().Connections();
    for (size_t c = dialsBefore; c < all.size(); ++c)
      if (all[c].connectedMs >= 0) providerDial.Add(static_cast<double>(all[c].connectedMs - all[c].dialMs));
    std::printf("rotation %2d: took %5.0f = hangup %5.0f + dial %5.0f + verify %4.0f; answer %7.1f; k %.0f; own %6.1f\n",
                i + 1, t, NumberOf(body, "hangup_ms"), d, NumberOf(body, "verify_ms"), ms, k, ms - waits);
  }
  std::printf("Static line under Wine: %d rotations through POST /v1/rotate, 1 s dial (ms)\n", kRotations);
  std::printf("%-44s %9s %9s %9s %6s\n", "", "p50", "p95", "max", "count");
  Row("took_ms (answer)", took);
  Row("  hangup_ms", hangup);
  Row("  dial_ms", dial);
  Row("  verify_ms", verify);
  Row("request to answer (client)", answer);
  Row("provider's dial (its own clock)", providerDial);
  Row("connect attempt's 1 s waits (k)", polls);
  Row("own share: took_ms - 3500 - k x 1000", ownTook);
  Row("own share: answer - 3500 - k x 1000", ownAnswer);
  std::printf("target: own share under 50 ms at p50: %s\n", Quantile(ownAnswer, 0.5) < 50 ? "met" : "NOT met");
  return 0;
}

int StatusWhileCycling() {
  sandbox::Provider provider;
  sandbox::LoadDefaultScenario(provider.vpn());
  for (const char* line : {kOneSecondDial, "cities 6 maintenance 4"})
    if (provider.RunCommand(line) != "ok") return Fail(line);
  if (!provider.Start(0)) return Fail("the provider cannot listen");
  const int port = FreePort();
  // A user who saved list cycling with a period of 10 s.
  ProgramFiles files;
  files[kSettingsFileName] = Utf8ToGbkBytes(
      "[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=demo\r\n[4]\r\n密码=demo123\r\n[5]\r\n协议=PPTP\r\n"
      "[6]\r\n定时连断=是\r\n[7]\r\n定时设置=10\r\n[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=是\r\n"
      "[14]\r\n掉线重拨=否\r\n[15]\r\n过滤重复ip=否\r\n");
  ProgramUnderWine run(provider, "dynamic", ctl::kDynamicWindow, files, port);
  if (!run.up) return Fail("the dynamic window did not appear");
  for (int i = 0; i < 200 && run.driver->Call(std::string("rows ") + ctl::kServerList1).lines.size() != 6; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  StaticWindowUser user(*run.driver);
  if (!user.Checked(ctl::kListCycling)) return Fail("list cycling is not ticked after the load");
  Client client(port);
  double ms = 0;
  if (client.Post("/v1/connect", &ms).empty()) return Fail("the cycle did not start");

  Series status;
  std::vector<std::string> states;
  for (int i = 0; i < kStatusRequests; ++i) {
    const auto start = Clock::now();
    auto r = client.http.Get("/v1/status", client.Auth());
    const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!r || r->status != 200) return Fail("status not answered");
    status.Add(t);
    const size_t at = r->body.find("\"state\": \"");
    const std::string state = at == std::string::npos ? "?" : r->body.substr(at + 10, r->body.find('"', at + 10) - at - 10);
    if (states.empty() || states.back() != state) states.push_back(state);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  client.http.Post("/v1/disconnect", client.Auth(), "", "application/json");
  std::printf("\nDynamic line under Wine, list cycling every 10 s (six cities, one under maintenance) (ms)\n");
  std::printf("%-44s %9s %9s %9s %6s\n", "", "p50", "p95", "max", "count");
  Row("GET /v1/status request to answer", status);
  std::printf("dials during the requests: %zu; states seen in turn:", provider.vpn().Connections().size());
  for (const auto& s : states) std::printf(" %s", s.c_str());
  std::printf("\n");
  return 0;
}

}  // namespace

int main() {
  if (!WineHost::Get().ok()) return Fail(WineHost::Get().error());
  const int a = StaticRotations();
  const int b = StatusWhileCycling();
  return a || b;
}
