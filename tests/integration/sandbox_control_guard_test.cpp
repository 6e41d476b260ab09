// The provider's service and commands take requests from the program and its
// tools only: a request must carry the key of the provider's run and name
// the loopback as its host. A web page in the user's browser can do neither,
// so its requests change nothing; the echo sites stay open to every client.
#include "sandbox/control_guard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/posix/http_curl.h"
#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace rv::sandbox {
namespace {

// What Send read back. status stays 0 when the connection fails or the reply does not start with
// an HTTP/1.1 status line.
struct Answer {
  int status = 0;  // 0: no answer
  std::string body;
};

// One request as a browser or a script sends it, written out by hand so that
// every header, Host included, is what the case says.
Answer Send(int port, const std::string& method, const std::string& path, const std::vector<std::string>& headers) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Answer answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    std::string request = method + " " + path + " HTTP/1.1\r\n";
    for (const std::string& h : headers) request += h + "\r\n";
    // Connection: close makes the server end the stream, and that is what ends the read loop
    // below.
    request += "Connection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
    // The status follows the 9 characters of "HTTP/1.1 ": "HTTP/1.1 403 Forbidden" gives 403.
    if (reply.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(reply.c_str() + 9);
    // The body is everything after the first blank line; the headers are dropped.
    if (size_t end = reply.find("\r\n\r\n"); end != std::string::npos) answer.body = reply.substr(end + 4);
  }
  ::close(fd);
  return answer;
}

// The header line in the form the provider's guard reads, with the name taken from sandbox_wire.
std::string KeyHeader(const std::string& key) { return std::string(sandbox_wire::kKeyHeader) + ": " + key; }

struct GuardCase {
  const char* name;
  const char* method;
  const char* path;
  const char* host;  // nullptr: the client's own ("127.0.0.1:PORT")
  // None sends no key header, Right sends the provider's own key, and Wrong sends a freshly made
  // key the provider never issued.
  enum Key { None, Right, Wrong } key;
  int status;
};

// gtest prints a failing case by this name instead of its raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ControlGuard : public testing::TestWithParam<GuardCase> {};

// Each case meets a provider holding one dialed link, so a refused command that acted anyway would
// show in the listing.
TEST_P(ControlGuard, RefusesWhatLacksTheKeyOrTheLoopbackHost) {
  const GuardCase& c = GetParam();
  Provider provider;
  LoadDefaultScenario(provider.vpn());
  ASSERT_TRUE(provider.Start(0));
  ASSERT_EQ(provider.RunCommand("pool 203.0.113.77 沙盒 测试"), "ok");
  auto dial = provider.vpn().Dial("e1", "vpn1.sandbox", "demo", "demo123", 1);
  ASSERT_EQ(dial.result, 0u);

  // Without a host in the case, the Host header is the loopback address with the provider's real
  // port.
  std::vector<std::string> headers{std::string("Host: ") + (c.host ? c.host : "127.0.0.1:" + std::to_string(provider.port()))};
  if (c.key != GuardCase::None) headers.push_back(KeyHeader(c.key == GuardCase::Right ? provider.key() : NewControlKey()));
  Answer res = Send(provider.port(), c.method, c.path, headers);
  EXPECT_EQ(res.status, c.status) << res.body;
  if (c.status == 403) {
    EXPECT_EQ(res.body.rfind("error: ", 0), 0u) << res.body;
    // The refused command did nothing: the link is still being dialed or up.
    EXPECT_EQ(provider.vpn().Listed().size(), 1u);
  }
}

// The command line "drop all", with its space percent-encoded.
constexpr const char* kDropAll = "/control/run?line=drop%20all";

INSTANTIATE_TEST_SUITE_P(
    Requests, ControlGuard,
    testing::Values(
        GuardCase{"CommandWithoutKey", "GET", kDropAll, nullptr, GuardCase::None, 403},
        GuardCase{"CommandWithAnotherKey", "GET", kDropAll, nullptr, GuardCase::Wrong, 403},
        GuardCase{"CommandWithKeyUnderAnotherHostName", "GET", kDropAll, "rebound.example:18780",
                  GuardCase::Right, 403},
        GuardCase{"CommandWithKeyUnderAHostThatStartsLikeTheLoopback", "GET", kDropAll,
                  "127.0.0.1.rebound.example", GuardCase::Right, 403},
        GuardCase{"BrowserAskingFirstWhetherItMaySendTheHeader", "OPTIONS", kDropAll, nullptr, GuardCase::None,
                  403},
        GuardCase{"ListingWithoutKey", "GET", "/control/connections", nullptr, GuardCase::None, 403},
        GuardCase{"HangUpWithoutKey", "GET", "/ras/hangup?handle=1", nullptr, GuardCase::None, 403},
        GuardCase{"DialWithoutKey", "GET", "/ras/dial?entry=e2&server=s&user=demo&password=demo123&protocol=1",
                  nullptr, GuardCase::None, 403},
        GuardCase{"IpconfigWithoutKey", "GET", "/net/ipconfig?op=release", nullptr, GuardCase::None, 403},
        GuardCase{"ListingWithKey", "GET", "/control/connections", nullptr, GuardCase::Right, 200},
        GuardCase{"ListingWithKeyUnderLocalhost", "GET", "/ras/connections", "LocalHost", GuardCase::Right,
                  200}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(ControlGuardOpen, CommandsWithTheKeyActAndTheEchoSitesNeedNone) {
  Provider provider;
  LoadDefaultScenario(provider.vpn());
  ASSERT_TRUE(provider.Start(0));
  auto dial = provider.vpn().Dial("e1", "vpn1.sandbox", "demo", "demo123", 1);
  ASSERT_EQ(dial.result, 0u);
  Answer res = Send(provider.port(), "GET", "/ras/hangup?handle=" + std::to_string(dial.handle),
                    {"Host: 127.0.0.1", KeyHeader(provider.key())});
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "result 0\nend\n");
  EXPECT_TRUE(provider.vpn().Listed().empty());

  // The sites answer whoever asks, under whatever name.
  CurlHttp curl;
  // A foreign Host header still gets a non-empty answer from each echo site.
  for (EchoEndpoint e : {EchoEndpoint::PageA, EchoEndpoint::Frame, EchoEndpoint::ServiceB})
    EXPECT_NE(curl.Get(provider.echo().Url(e), {{"Host", "rebound.example"}}, 5000), "") << EchoEndpointName(e);
}

TEST(ControlGuardKey, EveryProviderHasAKeyOfItsOwn) {
  Provider a, b;
  // The key is 32 lowercase hex characters, and a second provider draws a different one.
  EXPECT_EQ(a.key().size(), 32u);
  EXPECT_EQ(a.key().find_first_not_of("0123456789abcdef"), std::string::npos) << a.key();
  EXPECT_NE(a.key(), b.key());
}

TEST(ControlGuardHost, OnlyTheLoopbackNamesWithAnOptionalPort) {
  for (const char* host : {"127.0.0.1", "127.0.0.1:18780", "localhost", "LOCALHOST:1"})
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  for (const char* host : {"", "127.0.0.1:", "127.0.0.1:port", "127.0.0.1:123456", "localhost.example",
                           "evil.example", "127.0.0.2", "localhost:80:81", "[::1]:18780"})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

}  // namespace
}  // namespace rv::sandbox
