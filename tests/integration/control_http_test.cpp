// The control interface over real loopback HTTP with a fake line: every
// refusal with its status and words (and none of them drives the line), the
// answers' JSON, rotations shared among the requests that wait for them,
// the order of connect, rotate and disconnect, and rvctl's exit codes.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <filesystem>
#include <future>
#include <thread>

#include "control/control_interface.h"
#include "control/control_routes.h"
#include "platform/loopback_http_server.h"
#include "platform/posix/runtime_posix.h"
#include "backends/sim/sim_process.h"
#include "support/fake_line.h"
#include "support/file_bytes.h"
#include "support/raw_http.h"

namespace rv {
namespace {

constexpr const char* kKey = "a-long-random-secret";

RotationAnswer NewAddressAnswer() {
  RotationAnswer a;
  a.address = "113.12.5.9";
  a.region = "浙江省杭州市 电信";
  a.server = "vpn7.example";
  a.city = "杭州";
  a.previous = "113.12.5.8";
  a.tookMs = 1834;
  a.hangupMs = 512;
  a.dialMs = 1002;
  a.verifyMs = 320;
  a.repeatsRejected = 2;
  return a;
}

class ControlHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    line_.SetAnswer(NewAddressAnswer());
    ControlStatus status;
    status.edition = "dynamic";
    status.state = "connected";
    line_.SetStatus(status);
    routes_ = std::make_unique<ControlRoutes>(line_, kKey, 0);
    LoopbackServerOptions options;
    options.maxBodyBytes = kMaxControlBodyBytes;
    options.handler = [this](const LoopbackRequest& r) { return routes_->Handle(r); };
    options.refusal = ControlRoutes::Refusal;
    server_ = LoopbackHttpServer::Start(std::move(options));
    ASSERT_TRUE(server_);
    port_ = server_->Port();
    routes_->SetPort(port_);
  }
  void TearDown() override {
    line_.Release();
    if (server_) server_->Stop();
  }

  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  std::string Auth() const { return std::string("Authorization: Bearer ") + kKey + "\r\n"; }
  test::RawReply Send(const std::string& method, const std::string& path, const std::string& body = "") {
    return test::RawHttp(port_, test::Request(method, path, Host() + Auth(), body));
  }
  httplib::Result Post(httplib::Client& client, const std::string& path, const std::string& body) {
    return client.Post(path, {{"Authorization", std::string("Bearer ") + kKey}}, body, "application/json");
  }

  test::FakeLine line_;
  std::unique_ptr<ControlRoutes> routes_;
  std::unique_ptr<LoopbackHttpServer> server_;
  int port_ = 0;
};

std::string ErrorBody(const std::string& words) { return "{\"error\": \"" + words + "\"}\n"; }

TEST_F(ControlHttp, EveryRefusalHasItsStatusAndWordsAndDrivesNothing) {
  const std::string host = Host(), auth = Auth(), port = std::to_string(port_);
  const std::string noKey = "no key: send the header \\\"Authorization: Bearer KEY\\\" with the Key of rovanta-control.ini";
  const std::string timeoutWords = "timeout_s must be a whole number of seconds from 5 to 600";
  struct Case {
    const char* name;
    std::string request;
    int status;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"no key", test::Request("POST", "/v1/rotate", host), 401, noKey},
      {"a wrong key", test::Request("POST", "/v1/rotate", host + "Authorization: Bearer a-long-random-secreT\r\n"), 401,
       "the key is wrong"},
      {"the key's start", test::Request("POST", "/v1/rotate", host + "Authorization: Bearer a-long\r\n"), 401,
       "the key is wrong"},
      {"another scheme", test::Request("POST", "/v1/rotate", host + "Authorization: Basic YTpi\r\n"), 401, noKey},
      {"two keys", test::Request("POST", "/v1/rotate", host + auth + auth), 401, noKey},
      {"an Origin", test::Request("POST", "/v1/rotate", host + auth + "Origin: http://pages.example\r\n"), 403,
       "requests from web pages (with an Origin header) are refused"},
      {"Origin null", test::Request("GET", "/v1/status", host + auth + "Origin: null\r\n"), 403,
       "requests from web pages (with an Origin header) are refused"},
      {"a foreign Host", test::Request("POST", "/v1/rotate", "Host: pages.example:" + port + "\r\n" + auth), 403,
       "the Host header must be 127.0.0.1 or localhost"},
      {"another port", test::Request("POST", "/v1/rotate", "Host: 127.0.0.1:1\r\n" + auth), 403,
       "the Host header must be 127.0.0.1 or localhost"},
      {"a name ending in localhost", test::Request("POST", "/v1/rotate", "Host: evil.localhost\r\n" + auth), 403,
       "the Host header must be 127.0.0.1 or localhost"},
      {"no Host", test::Request("POST", "/v1/rotate", auth), 403, "the Host header must be 127.0.0.1 or localhost"},
      {"two Hosts", test::Request("POST", "/v1/rotate", host + host + auth), 403,
       "the Host header must be 127.0.0.1 or localhost"},
      {"a body over 64 KiB", test::Request("POST", "/v1/rotate", host + auth, std::string(64 * 1024 + 1, ' ')), 413,
       "the body is larger than 64 KiB"},
      {"a chunked body over 64 KiB",
       "POST /v1/rotate HTTP/1.1\r\n" + host + auth + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           "8000\r\n" + std::string(0x8000, ' ') + "\r\n8000\r\n" + std::string(0x8000, ' ') + "\r\n1\r\n \r\n0\r\n\r\n",
       413, "the body is larger than 64 KiB"},
      {"an unknown route", test::Request("GET", "/v1/nothing", host + auth), 404, "no such route: /v1/nothing"},
      {"a trailing slash", test::Request("GET", "/v1/status/", host + auth), 404, "no such route: /v1/status/"},
      {"the root (the report page) without its key in the address", test::Request("GET", "/", host + auth), 401,
       "no key: open /?key=KEY with the Key of rovanta-control.ini"},
      {"POST on a GET route", test::Request("POST", "/v1/status", host + auth), 405,
       "POST is not taken here; /v1/status takes GET"},
      {"GET on a POST route", test::Request("GET", "/v1/rotate", host + auth), 405,
       "GET is not taken here; /v1/rotate takes POST"},
      {"DELETE", test::Request("DELETE", "/v1/disconnect", host + auth), 405,
       "DELETE is not taken here; /v1/disconnect takes POST"},
      {"TRACE", test::Request("TRACE", "/v1/status", host + auth), 405, "TRACE is not taken here; /v1/status takes GET"},
      {"malformed JSON", test::Request("POST", "/v1/rotate", host + auth, "{\"timeout_s\": 60,}"), 400,
       "malformed JSON at byte 17: expected a member name in double quotes"},
      {"not an object", test::Request("POST", "/v1/rotate", host + auth, "[60]"), 400, "the body must be a JSON object"},
      {"timeout too short", test::Request("POST", "/v1/rotate", host + auth, "{\"timeout_s\": 4}"), 400, timeoutWords},
      {"timeout too long", test::Request("POST", "/v1/connect", host + auth, "{\"timeout_s\": 601}"), 400, timeoutWords},
      {"timeout as a string", test::Request("POST", "/v1/rotate", host + auth, "{\"timeout_s\": \"60\"}"), 400,
       timeoutWords},
      {"timeout with a fraction", test::Request("POST", "/v1/rotate", host + auth, "{\"timeout_s\": 60.5}"), 400,
       timeoutWords},
      {"an unknown field", test::Request("POST", "/v1/rotate", host + auth, "{\"timeout\": 60}"), 400,
       "unknown field \\\"timeout\\\""},
      {"disconnect takes no time-out", test::Request("POST", "/v1/disconnect", host + auth, "{\"timeout_s\": 60}"), 400,
       "unknown field \\\"timeout_s\\\""},
      {"not UTF-8", test::Request("POST", "/v1/rotate", host + auth, "{\"\xff\": 1}"), 400,
       "malformed JSON at byte 2: bytes that are not UTF-8"},
      {"not HTTP", "HELLO\r\n\r\n", 400, "the request could not be read as HTTP/1.1"},
  };
  for (const Case& c : cases) {
    const test::RawReply reply = test::RawHttp(port_, c.request);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.body, ErrorBody(c.words)) << c.name;
    EXPECT_NE(reply.head.find("Content-Type: application/json; charset=utf-8"), std::string::npos) << c.name;
  }
  EXPECT_EQ(line_.Rotations() + line_.Connects() + line_.Disconnects(), 0);
  EXPECT_NE(test::RawHttp(port_, cases[0].request).head.find("WWW-Authenticate: Bearer"), std::string::npos);
  EXPECT_NE(test::RawHttp(port_, cases[17].request).head.find("Allow: GET"), std::string::npos);
}

TEST_F(ControlHttp, TheHostsAndKeysThatAreTaken) {
  const std::string port = std::to_string(port_);
  for (const std::string& host : std::vector<std::string>{"127.0.0.1", "127.0.0.1:" + port, "localhost", "LocalHost:" + port})
    for (const std::string scheme : {"Bearer ", "bearer ", "BEARER   "}) {
      const test::RawReply reply = test::RawHttp(
          port_, test::Request("GET", "/v1/status", "Host: " + host + "\r\nAuthorization: " + scheme + kKey + "\r\n"));
      EXPECT_EQ(reply.status, 200) << host << " " << scheme;
    }
}

TEST_F(ControlHttp, TheAnswersJson) {
  line_.SetStatus({"dynamic", "connected", "vpn7.example", "杭州", "L2TP", "Rovanta", "113.12.5.9", "浙江省杭州市 电信",
                  "2026-01-02T03:04:05+08:00", 3, 1834});
  EXPECT_EQ(Send("GET", "/v1/status").body,
            "{\"edition\": \"dynamic\", \"state\": \"connected\", \"server\": \"vpn7.example\", \"city\": \"杭州\", "
            "\"protocol\": \"L2TP\", \"entry\": \"Rovanta\", \"address\": \"113.12.5.9\", \"region\": "
            "\"浙江省杭州市 电信\", \"connected_since\": \"2026-01-02T03:04:05+08:00\", \"rotations\": 3, "
            "\"last_rotation_ms\": 1834}\n");
  const std::string rotation =
      "{\"address\": \"113.12.5.9\", \"region\": \"浙江省杭州市 电信\", \"server\": \"vpn7.example\", \"city\": "
      "\"杭州\", \"previous\": \"113.12.5.8\", \"took_ms\": 1834, \"phases\": {\"hangup_ms\": 512, \"dial_ms\": 1002, "
      "\"verify_ms\": 320}, \"repeats_rejected\": 2}\n";
  const test::RawReply rotated = Send("POST", "/v1/rotate", "{\"timeout_s\": 30}");
  EXPECT_EQ(rotated.status, 200);
  EXPECT_EQ(rotated.body, rotation);
  EXPECT_EQ(line_.LastTimeoutS(), 30);
  EXPECT_EQ(Send("POST", "/v1/connect").body, rotation);
  EXPECT_EQ(line_.LastTimeoutS(), kDefaultRotateTimeoutS);

  line_.SetStatus({"static", "idle", "", "", "PPTP", "", "", "", std::nullopt, 0, 0});
  const test::RawReply stopped = Send("POST", "/v1/disconnect", " ");
  EXPECT_EQ(stopped.status, 200);
  EXPECT_EQ(stopped.body,
            "{\"edition\": \"static\", \"state\": \"idle\", \"server\": \"\", \"city\": \"\", \"protocol\": \"PPTP\", "
            "\"entry\": \"\", \"address\": \"\", \"region\": \"\", \"connected_since\": null, \"rotations\": 0, "
            "\"last_rotation_ms\": 0}\n");

  const test::RawReply noList = Send("GET", "/v1/servers");
  EXPECT_EQ(noList.status, 404);
  EXPECT_EQ(noList.body, ErrorBody("the static line has no server list"));
  line_.SetServers(std::vector<ServerRow>{{"杭州", "正常运行", "vpn7.example", "100M", false},
                                         {"宁波", "维护中", "vpn8.example", "50M", true}});
  EXPECT_EQ(Send("GET", "/v1/servers").body,
            "[{\"name\": \"杭州\", \"status\": \"正常运行\", \"maintenance\": false, \"address\": \"vpn7.example\", "
            "\"speed\": \"100M\"}, {\"name\": \"宁波\", \"status\": \"维护中\", \"maintenance\": true, \"address\": "
            "\"vpn8.example\", \"speed\": \"50M\"}]\n");
  EXPECT_EQ(Send("GET", "/v1/addresses").body, "[]\n");
  line_.SetAddresses({{"2026-01-02 03:04:05", "113.12.5.8", "浙江", "vpn7.example", true}});
  EXPECT_EQ(Send("GET", "/v1/addresses").body,
            "[{\"time\": \"2026-01-02 03:04:05\", \"address\": \"113.12.5.8\", \"region\": \"浙江\", \"server\": "
            "\"vpn7.example\", \"rejected\": true}]\n");
}

LedgerView TwoRowLedger() {
  LedgerRow a;
  a.time = {2026, 12, 13, 10, 0, 0};
  a.edition = "dynamic";
  a.server = "vpn7.example";
  a.city = "杭州, 西湖";
  a.protocol = "PPTP";
  a.address = "113.12.5.8";
  a.region = "浙江";
  a.tookMs = 2100;
  LedgerRow b = a;
  b.time = {2026, 12, 13, 11, 30, 0};
  b.address = "113.12.5.9";
  b.city = "杭州";
  b.repeat = true;
  b.tookMs = 3400;
  return LedgerView{{a, b}, 30, {2026, 12, 13, 12, 0, 0}};
}

TEST_F(ControlHttp, TheLedgerAsJsonAndCsv) {
  const test::RawReply off = Send("GET", "/v1/ledger");
  EXPECT_EQ(off.status, 404);
  EXPECT_EQ(off.body, ErrorBody("the address ledger is off: turn it on in [Ledger] of rovanta-control.ini"));
  line_.SetLedger(TwoRowLedger());
  const std::string second =
      "{\"time\": \"2026-12-13T11:30:00+08:00\", \"edition\": \"dynamic\", \"server\": \"vpn7.example\", \"city\": "
      "\"杭州\", \"protocol\": \"PPTP\", \"address\": \"113.12.5.9\", \"region\": \"浙江\", \"verdict\": \"repeat\", "
      "\"took_ms\": 3400}";
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/v1/ledger?since=2026-12-13T11:30:00%2B08:00", 200, "[" + second + "]\n"},
      {"/v1/ledger?since=2026-12-13T11:30:00+08:00", 200, "[" + second + "]\n"},  // "+" read as a space
      {"/v1/ledger?since=2026-12-13T11:30:01%2B08:00", 200, "[]\n"},
      {"/v1/ledger?since=yesterday", 400, ErrorBody("since must be a time like 2026-12-13T14:05:09+08:00")},
  };
  for (const Case& c : cases) {
    const test::RawReply reply = Send("GET", c.path);
    EXPECT_EQ(reply.status, c.status) << c.path;
    EXPECT_EQ(reply.body, c.body) << c.path;
  }
  EXPECT_NE(Send("GET", "/v1/ledger").body.find("\"city\": \"杭州, 西湖\""), std::string::npos);
  const test::RawReply csv = Send("GET", "/v1/ledger.csv");
  EXPECT_EQ(csv.status, 200);
  EXPECT_NE(csv.head.find("text/csv; charset=utf-8"), std::string::npos);
  EXPECT_EQ(csv.body, "\xEF\xBB\xBF" + std::string(kLedgerHeader) +
                          "\r\n2026-12-13T10:00:00+08:00,dynamic,vpn7.example,\"杭州, 西湖\",PPTP,113.12.5.8,浙江,new,2100"
                          "\r\n2026-12-13T11:30:00+08:00,dynamic,vpn7.example,杭州,PPTP,113.12.5.9,浙江,repeat,3400\r\n");
  EXPECT_EQ(Send("POST", "/v1/ledger").status, 405);
}

TEST_F(ControlHttp, TheReportPageTakesItsKeyInTheAddress) {
  const std::string host = Host();
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"the key in the address", test::Request("GET", std::string("/?key=") + kKey, host), 200},
      {"no key", test::Request("GET", "/", host), 401},
      {"the header is not the page's key", test::Request("GET", "/", host + Auth()), 401},
      {"a wrong key", test::Request("GET", "/?key=a-long-random-secreT", host), 401},
      {"an Origin", test::Request("GET", std::string("/?key=") + kKey, host + "Origin: http://pages.example\r\n"), 403},
      {"a foreign Host", test::Request("GET", std::string("/?key=") + kKey, "Host: pages.example\r\n"), 403},
      {"the key in the address does not open the routes",
       test::Request("GET", std::string("/v1/status?key=") + kKey, host), 401},
  };
  for (const Case& c : cases) EXPECT_EQ(test::RawHttp(port_, c.request).status, c.status) << c.name;

  line_.SetStatus({"dynamic", "connected", "vpn7.example", "杭州", "PPTP", "Rovanta", "113.12.5.9", "浙江",
                   "2026-12-13T11:29:00+08:00", 4, 3400});
  for (bool withLedger : {false, true}) {
    if (withLedger) line_.SetLedger(TwoRowLedger());
    const test::RawReply page = test::RawHttp(port_, test::Request("GET", std::string("/?key=") + kKey, host));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.head.find("text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
    EXPECT_NE(page.body.find("<meta http-equiv=\"refresh\" content=\"5\">"), std::string::npos);
    EXPECT_NE(page.body.find("已连接"), std::string::npos);
    EXPECT_EQ(page.body.find("<svg") != std::string::npos, withLedger);
    EXPECT_EQ(page.body.find("IP 记录簿没有开启") == std::string::npos, withLedger);
    if (!withLedger) continue;
    EXPECT_NE(page.body.find("不同IP <b>2</b>"), std::string::npos);
    EXPECT_NE(page.body.find("不同前三段 <b>1</b>"), std::string::npos);
    EXPECT_NE(page.body.find("重复率 <b>50.0%</b>"), std::string::npos);
    EXPECT_EQ(page.body.find("http://"), page.body.find("http://www.w3.org/2000/svg"));  // nothing fetched
  }
}

TEST_F(ControlHttp, TheLinesErrorsKeepTheirStatus) {
  for (const auto& [status, words, body] : std::vector<std::tuple<int, std::string, std::string>>{
           {409, "no account typed", ErrorBody("no account typed")},
           {503, "", ErrorBody("the service failed the dial")},
           {504, "", ErrorBody("the time-out passed before the line had a new address")}}) {
    line_.SetAnswer({status, words, {}, {}, {}, {}, {}, 0, 0, 0, 0, 0});
    const test::RawReply reply = Send("POST", "/v1/rotate");
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.body, body);
  }
}

// What the server reads beyond the route, the same whichever build of the
// HTTP library it is (the host's compiled one here, the Windows program's
// own form under ThreadSanitizer): a Range header is checked and then the
// whole answer sent, a multipart body is taken as the bytes it is, and a
// connection kept open is told for how long.
TEST_F(ControlHttp, RangesMultipartBodiesAndKeptConnections) {
  const std::string whole = Send("GET", "/v1/status").body;
  const std::string unreadable = ErrorBody("the request could not be read as HTTP/1.1");
  const std::vector<std::pair<std::string, int>> ranges = {
      {"bytes=0-10", 200},  {"bytes=0-1, 5-", 200}, {"bytes=-5", 200},       {"bytes=-", 200},
      {"bytes=0-1,\t2-3", 200}, {"bytes=000000000000000000000007-9", 200}, {"bytes=10-5", 416},
      {"bytes=a-b", 416},   {"items=0-1", 416},     {"bytes=0-1,", 416},     {"bytes= 0-1", 416},
      {"bytes=", 416},      {"bytes=1-2-3", 416},   {"bytes=99999999999999999999-", 416}};
  for (const auto& [range, status] : ranges) {
    const test::RawReply reply =
        test::RawHttp(port_, test::Request("GET", "/v1/status", Host() + Auth() + "Range: " + range + "\r\n"));
    EXPECT_EQ(reply.status, status) << range;
    EXPECT_EQ(reply.body, status == 200 ? whole : unreadable) << range;
  }

  const test::RawReply multipart = test::RawHttp(
      port_, test::Request("POST", "/v1/rotate", Host() + Auth() + "Content-Type: multipart/form-data; boundary=b\r\n",
                           "{\"timeout_s\": 30}"));
  EXPECT_EQ(multipart.status, 200);
  EXPECT_EQ(line_.LastTimeoutS(), 30);

  const test::RawReply kept = test::RawHttp(port_, "GET /v1/status HTTP/1.1\r\n" + Host() + Auth() + "\r\n");
  EXPECT_EQ(kept.body, whole);
  EXPECT_NE(kept.head.find("\r\nKeep-Alive: timeout=" + std::to_string(LoopbackServerOptions{}.ioTimeoutS) + ", max=5"),
            std::string::npos)
      << kept.head;
}

TEST_F(ControlHttp, ABodyOfExactly64KiBIsTaken) {
  std::string body = "{\"timeout_s\": 30}";
  body.resize(64 * 1024, ' ');
  EXPECT_EQ(Send("POST", "/v1/rotate", body).status, 200);
  EXPECT_EQ(line_.LastTimeoutS(), 30);
}

TEST_F(ControlHttp, FiveRotateRequestsAtOnceShareOneRotation) {
  line_.Hold();
  std::vector<std::future<test::RawReply>> replies;
  for (int i = 0; i < 5; ++i)
    replies.push_back(std::async(std::launch::async, [&] { return Send("POST", "/v1/rotate"); }));
  ASSERT_TRUE(line_.AwaitCount(&test::FakeLine::Rotations, 1));
  for (int i = 0; i < 5000 && routes_->SharingRotation() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(routes_->SharingRotation(), 4);
  // A status request is answered meanwhile.
  EXPECT_EQ(Send("GET", "/v1/status").status, 200);
  line_.Release();
  std::vector<test::RawReply> got;
  for (auto& reply : replies) got.push_back(reply.get());
  for (const test::RawReply& reply : got) {
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, got[0].body);
  }
  EXPECT_NE(got[0].body.find("\"address\": \"113.12.5.9\""), std::string::npos);
  EXPECT_EQ(line_.Rotations(), 1);
  // The next request is a rotation of its own.
  EXPECT_EQ(Send("POST", "/v1/rotate").status, 200);
  EXPECT_EQ(line_.Rotations(), 2);
}

TEST_F(ControlHttp, AConnectSharesTheRotationUnderWay) {
  line_.Hold();
  auto rotation = std::async(std::launch::async, [&] { return Send("POST", "/v1/rotate"); });
  ASSERT_TRUE(line_.AwaitCount(&test::FakeLine::Rotations, 1));
  auto connect = std::async(std::launch::async, [&] { return Send("POST", "/v1/connect"); });
  for (int i = 0; i < 5000 && routes_->SharingRotation() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  line_.Release();
  EXPECT_EQ(connect.get().body, rotation.get().body);
  EXPECT_EQ(line_.Connects(), 0);
}

TEST_F(ControlHttp, ADisconnectEndsARotationAndRefusesRotationsWhileItRuns) {
  line_.Hold();
  auto rotation = std::async(std::launch::async, [&] { return Send("POST", "/v1/rotate"); });
  ASSERT_TRUE(line_.AwaitCount(&test::FakeLine::Rotations, 1));
  line_.HoldDisconnect(true);
  auto disconnect = std::async(std::launch::async, [&] { return Send("POST", "/v1/disconnect"); });
  ASSERT_TRUE(line_.AwaitCount(&test::FakeLine::Disconnects, 1));
  for (const char* path : {"/v1/rotate", "/v1/connect"}) {
    const test::RawReply refused = Send("POST", path);
    EXPECT_EQ(refused.status, 409) << path;
    EXPECT_EQ(refused.body, ErrorBody("a disconnect is under way")) << path;
  }
  line_.HoldDisconnect(false);
  EXPECT_EQ(disconnect.get().status, 200);
  const test::RawReply ended = rotation.get();
  EXPECT_EQ(ended.status, 409);
  EXPECT_EQ(ended.body, ErrorBody("a disconnect is under way"));
  EXPECT_EQ(line_.Rotations(), 1);
  EXPECT_EQ(line_.Connects(), 0);
}

TEST(ControlLineGate, ARequestThatJoinsWaitsAtMostItsOwnTimeOut) {
  test::FakeLine line;
  line.SetAnswer(NewAddressAnswer());
  line.Hold();
  LineGate gate(line);
  auto first = std::async(std::launch::async, [&] { return gate.Rotate(600); });
  ASSERT_TRUE(line.AwaitCount(&test::FakeLine::Rotations, 1));
  const RotationAnswer joined = gate.Rotate(1);
  EXPECT_EQ(joined.httpStatus, 504);
  EXPECT_EQ(joined.error, "no answer within 1 s; the line goes on with it");
  line.Release();
  EXPECT_EQ(first.get().address, "113.12.5.9");
  EXPECT_EQ(line.Rotations(), 1);
}

// The interface as the program starts it: the file's port, the key, the hook.
class ControlStartup : public ::testing::Test {
 protected:
  ControlSettings Settings(int port) {
    ControlSettings s = ParseControlFile("[Control]\nEnabled=1\nPort=" + std::to_string(port) + "\nKey=" + kKey +
                                        "\nOnNewAddress=notify --new\n");
    EXPECT_TRUE(s.On());
    return s;
  }
  // A port nobody listens on now.
  static int FreePort() {
    auto probe = LoopbackHttpServer::Start({0, 1, 1, 1, [](const LoopbackRequest&) { return LoopbackReply{}; },
                                            [](int) { return LoopbackReply{}; }});
    return probe ? probe->Port() : 0;
  }
  test::FakeLine line_;
  RuntimePosix runtime_;
  sim::SimProcess process_;
};

TEST_F(ControlStartup, ServesTheFilesPortAndStartsTheHook) {
  ControlSettings settings = Settings(FreePort());
  auto control = ControlInterface::Start(settings, line_, runtime_, process_);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->Port(), settings.port);
  httplib::Client client("127.0.0.1", settings.port);
  const auto reply = client.Get("/v1/status", {{"Authorization", std::string("Bearer ") + kKey}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);

  control->OnVerifiedAddress({"113.12.5.9", "浙江", "vpn7.example", "113.12.5.8", 1834});
  for (int i = 0; i < 5000 && process_.StartsWithEnvironment().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto starts = process_.StartsWithEnvironment();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine, "notify --new");
  EXPECT_EQ(starts[0].vars, (EnvironmentVars{{"ROVANTA_ADDRESS", "113.12.5.9"},
                                             {"ROVANTA_REGION", "浙江"},
                                             {"ROVANTA_SERVER", "vpn7.example"},
                                             {"ROVANTA_PREVIOUS", "113.12.5.8"},
                                             {"ROVANTA_TOOK_MS", "1834"}}));
}

TEST_F(ControlStartup, APortAlreadyTakenIsSaidAndNothingServes) {
  ControlSettings first = Settings(FreePort());
  auto holder = ControlInterface::Start(first, line_, runtime_, process_);
  ASSERT_TRUE(holder);
  ControlSettings second = Settings(first.port);
  EXPECT_FALSE(ControlInterface::Start(second, line_, runtime_, process_));
  EXPECT_EQ(ControlFileNotice(second), "rovanta-control.ini：控制接口没有开启。\r\n端口 " + std::to_string(first.port) +
                                           " 已被占用，或不能在 127.0.0.1 上打开。");
}

// rvctl against the interface: what it prints and how it exits.
class RvctlTest : public ControlHttp {
 protected:
  struct Run {
    int exit = -1;
    std::string out, err;
  };
  Run RunRvctl(const std::string& binary, const std::string& arguments) {
    const std::string out = folder_ + "/out", err = folder_ + "/err";
    const int status = std::system((binary + " " + arguments + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFileBytes(out), test::ReadFileBytes(err)};
  }
  Run RunRvctl(const std::string& arguments) { return RunRvctl(ROVANTA_RVCTL_BIN, arguments); }
  void SetUp() override {
    ControlHttp::SetUp();
    char folder[] = "/tmp/rovanta-rvctl-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    folder_ = folder;
  }
  void TearDown() override {
    ControlHttp::TearDown();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(RvctlTest, ExitsZeroOneOrTwo) {
  const std::string target = "--port " + std::to_string(port_) + " --key " + kKey;
  const Run status = RunRvctl("status " + target);
  EXPECT_EQ(status.exit, 0);
  EXPECT_EQ(status.out, Send("GET", "/v1/status").body);
  EXPECT_EQ(status.err, "");

  const Run rotated = RunRvctl("rotate --timeout 45 " + target);
  EXPECT_EQ(rotated.exit, 0);
  EXPECT_NE(rotated.out.find("\"address\": \"113.12.5.9\""), std::string::npos);
  EXPECT_EQ(line_.LastTimeoutS(), 45);

  const Run wrongKey = RunRvctl("status --port " + std::to_string(port_) + " --key wrong-key-0123456789");
  EXPECT_EQ(wrongKey.exit, 1);
  EXPECT_EQ(wrongKey.out, "");
  EXPECT_EQ(wrongKey.err, "rvctl: 401 the key is wrong\n");
  const Run badTimeout = RunRvctl("rotate --timeout 3 " + target);
  EXPECT_EQ(badTimeout.exit, 1);
  EXPECT_EQ(badTimeout.err, "rvctl: 400 timeout_s must be a whole number of seconds from 5 to 600\n");

  const int unused = port_;
  server_->Stop();
  const Run unreachable = RunRvctl("status --port " + std::to_string(unused) + " --key " + kKey);
  EXPECT_EQ(unreachable.exit, 2);
  EXPECT_NE(unreachable.err.find("rvctl: cannot reach the program on 127.0.0.1:" + std::to_string(unused)),
            std::string::npos);
  EXPECT_EQ(RunRvctl("fly").exit, 64);
  EXPECT_EQ(RunRvctl("status --timeout 30 " + target).exit, 64);
}

TEST_F(RvctlTest, TakesPortAndKeyFromTheFileInItsOwnFolder) {
  const std::string copy = folder_ + "/rvctl";
  std::filesystem::copy_file(ROVANTA_RVCTL_BIN, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  EXPECT_EQ(RunRvctl(copy, "status").exit, 2);  // no file: the interface is off
  test::WriteFileBytes(folder_ + "/rovanta-control.ini", "\xEF\xBB\xBF[Control]\r\nEnabled=1\r\nPort=" +
                                                             std::to_string(port_) + "\r\nKey=" + kKey + "\r\n");
  const Run fromFile = RunRvctl(copy, "servers");
  EXPECT_EQ(fromFile.exit, 1);
  EXPECT_EQ(fromFile.err, "rvctl: 404 the static line has no server list\n");
  EXPECT_EQ(RunRvctl(copy, "disconnect").exit, 0);
  EXPECT_EQ(line_.Disconnects(), 1);
  EXPECT_EQ(RunRvctl(copy, "status --key wrong-key-0123456789").exit, 1);
  test::WriteFileBytes(folder_ + "/rovanta-control.ini", "[Control]\r\nEnabled=0\r\nPort=" + std::to_string(port_));
  EXPECT_EQ(RunRvctl(copy, "status").exit, 2);
}

}  // namespace
}  // namespace rv
