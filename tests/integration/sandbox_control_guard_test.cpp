// The provider's service and commands take requests from the program and its
// tools only: a request must carry the key of the provider's run and name
// the loopback as its host. A web page in the user's browser can do neither,
// so its requests change nothing; the echo sites stay open to every client.
#include "sandbox/control_guard.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/posix/http_curl.h"
#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace rv::sandbox {
namespace {

struct GuardCase {
  const char* name;
  const char* method;
  const char* path;
  const char* host;  // nullptr: the client's own ("127.0.0.1:PORT")
  enum Key { None, Right, Wrong } key;
  int status;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ControlGuard : public testing::TestWithParam<GuardCase> {};

TEST_P(ControlGuard, RefusesWhatLacksTheKeyOrTheLoopbackHost) {
  const GuardCase& c = GetParam();
  Provider provider;
  LoadDefaultScenario(provider.vpn());
  ASSERT_TRUE(provider.Start(0));
  ASSERT_EQ(provider.RunCommand("pool 203.0.113.77 沙盒 测试"), "ok");
  auto dial = provider.vpn().Dial("e1", "vpn1.sandbox", "demo", "demo123", 1);
  ASSERT_EQ(dial.result, 0u);

  httplib::Client client("127.0.0.1", provider.port());
  httplib::Headers headers;
  if (c.host) headers.emplace("Host", c.host);
  if (c.key != GuardCase::None)
    headers.emplace(sandbox_wire::kKeyHeader, c.key == GuardCase::Right ? provider.key() : NewControlKey());
  httplib::Result res = std::string(c.method) == "OPTIONS" ? client.Options(c.path, headers)
                                                           : client.Get(c.path, headers);
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, c.status) << res->body;
  if (c.status == 403) {
    EXPECT_EQ(res->body.rfind("error: ", 0), 0u) << res->body;
    // The refused command did nothing: the link is still being dialed or up.
    EXPECT_EQ(provider.vpn().Listed().size(), 1u);
  }
}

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
  httplib::Client client("127.0.0.1", provider.port());
  httplib::Result res =
      client.Get("/ras/hangup?handle=" + std::to_string(dial.handle), {{sandbox_wire::kKeyHeader, provider.key()}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "result 0\nend\n");
  EXPECT_TRUE(provider.vpn().Listed().empty());

  // The sites answer whoever asks, under whatever name.
  CurlHttp curl;
  for (EchoEndpoint e : {EchoEndpoint::PageA, EchoEndpoint::Frame, EchoEndpoint::ServiceB})
    EXPECT_NE(curl.Get(provider.echo().Url(e), {{"Host", "rebound.example"}}, 5000), "") << EchoEndpointName(e);
}

TEST(ControlGuardKey, EveryProviderHasAKeyOfItsOwn) {
  Provider a, b;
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
