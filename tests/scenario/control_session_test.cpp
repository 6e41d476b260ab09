// The control interface over the real line in the simulator: the routes
// served on loopback, the line session underneath driven through the window's
// own flows, virtual time moved by the test while a client waits for its
// answer.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "control/control_interface.h"
#include "control/session_control.h"
#include "control/control_file.h"
#include "control/ledger_start.h"
#include "support/file_bytes.h"
#include "support/dynamic_line.h"
#include "support/raw_http.h"
#include "support/static_line.h"

namespace rv {
namespace {

using test::DynamicLine;
using test::RawHttp;
using test::RawReply;

constexpr const char* kKey = "scenario-key-0123456789";

// The interface of a World's program on a port of its own.
class Served {
 public:
  explicit Served(test::World& world, std::shared_ptr<LedgerUse> ledger = nullptr)
      : world_(world), line_(world.app, ledger) {
    ControlSettings settings;
    settings.enabled = true;
    settings.port = 0;
    settings.key = kKey;
    settings.onNewAddress = "notify";
    control_ = ControlInterface::Start(settings, line_, world.sched, world.process);
    world.app.Session(line_.line()).SetAddressListener([this, ledger](const AddressRecord& record) {
      if (ledger) ledger->Record(line_.line(), record);
      if (auto address = line_.NewAddressOf(record)) control_->OnVerifiedAddress(*address);
    });
  }
  ~Served() {
    world_.app.Session(line_.line()).SetAddressListener(nullptr);
    if (control_) control_->Stop();
  }
  bool ok() const { return control_ != nullptr; }

  // Sends the request from a thread of its own and moves virtual time in
  // small steps, each after a moment of real time for the server's threads,
  // until the answer is in.
  RawReply Ask(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& extraHeaders = "") {
    std::future<RawReply> reply = Send(method, path, body, extraHeaders);
    Pump(reply);
    return reply.get();
  }
  // A route that reads the line and waits for nothing: virtual time stands.
  RawReply Look(const std::string& path) { return Send("GET", path).get(); }
  bool Pump(std::future<RawReply>& reply, int64_t maxMs = 3600000) {
    for (int64_t moved = 0; moved < maxMs; moved += kStepMs) {
      if (reply.wait_for(std::chrono::milliseconds(2)) == std::future_status::ready) return true;
      world_.Run(kStepMs);
    }
    return false;
  }
  static constexpr int64_t kStepMs = 50;
  std::future<RawReply> Send(const std::string& method, const std::string& path, const std::string& body = "",
                             const std::string& extraHeaders = "") {
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                kKey + "\r\n" + extraHeaders + "Content-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    const int port = control_->Port();
    return std::async(std::launch::async, [port, request] { return RawHttp(port, request); });
  }

 private:
  test::World& world_;
  SessionControl line_;
  std::unique_ptr<ControlInterface> control_;
};

bool Has(const RawReply& reply, const std::string& part) { return reply.body.find(part) != std::string::npos; }

TEST(ControlOverTheSession, StatusFollowsTheLinesStates) {
  test::StaticLine line;
  Served served(line.world);
  ASSERT_TRUE(served.ok());
  RawReply idle = served.Look("/v1/status");
  EXPECT_EQ(idle.status, 200);
  EXPECT_TRUE(Has(idle, "\"edition\": \"static\"")) << idle.body;
  EXPECT_TRUE(Has(idle, "\"state\": \"idle\"")) << idle.body;
  EXPECT_TRUE(Has(idle, "\"connected_since\": null")) << idle.body;
  ASSERT_TRUE(line.ConnectAndWatch());
  RawReply up = served.Look("/v1/status");
  EXPECT_TRUE(Has(up, "\"state\": \"connected\"")) << up.body;
  EXPECT_TRUE(Has(up, "\"server\": \"" + std::string(test::kServerAddress) + "\"")) << up.body;
  EXPECT_TRUE(Has(up, "+08:00\"")) << up.body;
  line.Click("按钮_断开");
  line.world.Run(100);
  EXPECT_TRUE(Has(served.Look("/v1/status"), "\"state\": \"stopping\""));
  line.world.Run(2000);
  EXPECT_TRUE(Has(served.Look("/v1/status"), "\"state\": \"idle\""));
}

// A rotation of the static line: 断 开 then 启动连接, answered with the new
// address the query verified, even with recording unticked (the query's line
// shows as if the box were ticked).
TEST(ControlOverTheSession, TheStaticLineRotatesToAVerifiedNewAddress) {
  test::StaticLine line;
  line.Tick("选择框_记录每次连接ip", false);
  Served served(line.world);
  RawReply first = served.Ask("POST", "/v1/connect", "{\"timeout_s\": 60}");
  ASSERT_EQ(first.status, 200) << first.body;
  RawReply second = served.Ask("POST", "/v1/rotate", "{\"timeout_s\": 60}");
  ASSERT_EQ(second.status, 200) << second.body << line.Text("编辑框_列表结果显示");
  EXPECT_TRUE(Has(second, "\"repeats_rejected\": 0")) << second.body;
  EXPECT_EQ(line.world.ras.Dials().size(), 2u);
  EXPECT_NE(line.Text("编辑框_列表结果显示").find("当前IP："), std::string::npos);
  RawReply status = served.Look("/v1/status");
  EXPECT_TRUE(Has(status, "\"rotations\": 1")) << status.body;
  EXPECT_EQ(line.world.process.StartsWithEnvironment().size(), 2u);
}

// The dynamic line with the filter: a repeat on the way is counted, the
// answer is the new address; five rotate requests at once make one rotation.
TEST(ControlOverTheSession, TheDynamicLineAnswersOnlyWithANewAddress) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.Click("选择框_启动过滤重复ip");
  line.world.Run(0);
  line.echo.SetPool({"60.1.0.1", "60.1.0.2", "60.1.0.2", "60.1.0.3"});
  Served served(line.world);
  RawReply connected = served.Ask("POST", "/v1/connect", "{\"timeout_s\": 60}");
  ASSERT_EQ(connected.status, 200) << connected.body;
  EXPECT_TRUE(Has(connected, "\"address\": \"60.1.0.1\"")) << connected.body;
  std::vector<std::future<RawReply>> five;
  for (int i = 0; i < 5; ++i) five.push_back(served.Send("POST", "/v1/rotate", "{\"timeout_s\": 120}"));
  for (auto& f : five) ASSERT_TRUE(served.Pump(f));
  std::vector<RawReply> answers;
  for (auto& f : five) answers.push_back(f.get());
  for (const RawReply& a : answers) {
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.body, answers[0].body);
  }
  EXPECT_TRUE(Has(answers[0], "\"address\": \"60.1.0.2\"")) << answers[0].body;
  EXPECT_TRUE(Has(answers[0], "\"previous\": \"60.1.0.1\"")) << answers[0].body;
  RawReply again = served.Ask("POST", "/v1/rotate", "{\"timeout_s\": 120}");
  EXPECT_TRUE(Has(again, "\"address\": \"60.1.0.3\"")) << again.body;
  EXPECT_TRUE(Has(again, "\"repeats_rejected\": 1")) << again.body;
  RawReply addresses = served.Look("/v1/addresses");
  EXPECT_TRUE(Has(addresses, "\"rejected\": true")) << addresses.body;
  RawReply servers = served.Look("/v1/servers");
  EXPECT_EQ(servers.status, 200);
}

// A rotation asked while the connect is still dialing a slow server: the
// status says so, and the rotation renews the line and answers with the
// address of the new connection.
TEST(ControlOverTheSession, ARotationDuringADialRenewsTheLine) {
  DynamicLine line;
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.world.ras.SetScript("10.20.0.7", sim::DialScript::Connects(2000));
  line.echo.SetPool({"60.1.0.1", "60.1.0.2"});
  Served served(line.world);
  line.Click("按钮_连接");
  line.world.Run(1500);
  EXPECT_TRUE(Has(served.Look("/v1/status"), "\"state\": \"dialing\""));
  RawReply rotated = served.Ask("POST", "/v1/rotate", "{\"timeout_s\": 120}");
  ASSERT_EQ(rotated.status, 200) << rotated.body;
  EXPECT_EQ(line.world.ras.Dials().size(), 2u);
  EXPECT_EQ(line.world.ras.Connections().size(), 1u);
  const std::string address = line.world.app.state.dynamicSession.Status().address;
  EXPECT_TRUE(Has(rotated, "\"address\": \"" + address + "\"")) << rotated.body;
  EXPECT_TRUE(Has(served.Look("/v1/status"), "\"state\": \"connected\""));
}

TEST(ControlOverTheSession, ARotationTheLedgerGivesUpOnAnswers503WithTheReason) {
  DynamicLine line;
  test::WriteFileBytes(line.world.programDir + "/" + kControlFileName, "[Ledger]\nEnabled=1\nGiveUpAfter=2\n");
  const LedgerStart ledger = StartLedger(line.world.app);
  ASSERT_TRUE(ledger.use);
  line.world.app.state.dynamicServer.Set("10.20.0.7");
  line.Click("选择框_启动过滤重复ip");
  line.world.Run(0);
  line.echo.SetPool({"60.1.0.1", "60.1.0.1"});  // then the same address for ever
  Served served(line.world, ledger.use);
  RawReply connected = served.Ask("POST", "/v1/connect", "{\"timeout_s\": 60}");
  ASSERT_EQ(connected.status, 200) << connected.body;
  RawReply rotated = served.Ask("POST", "/v1/rotate", "{\"timeout_s\": 300}");
  EXPECT_EQ(rotated.status, 503) << rotated.body;
  EXPECT_TRUE(Has(rotated, "gave up after 2 repeated addresses in a row")) << rotated.body;
  EXPECT_TRUE(Has(rotated, "连续2次都是重复IP")) << rotated.body;
  EXPECT_EQ(line.Message(), GiveUpText(2));
  // The ledger holds the run's three addresses, as the control route shows.
  RawReply rows = served.Look("/v1/ledger");
  EXPECT_EQ(rows.status, 200);
  EXPECT_TRUE(Has(rows, "\"verdict\": \"new\"")) << rows.body;
  EXPECT_TRUE(Has(rows, "\"verdict\": \"repeat\"")) << rows.body;
}

TEST(ControlOverTheSession, RefusalsTimeOutsAndAFailedDial) {
  // No account typed: 409, nothing dialed.
  {
    DynamicLine line;
    line.W().SetText("编辑框_用户名", "");
    Served served(line.world);
    RawReply refused = served.Ask("POST", "/v1/rotate", "{}");
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(Has(refused, "account")) << refused.body;
    EXPECT_TRUE(line.world.ras.Dials().empty());
  }
  // No server chosen: 409.
  {
    DynamicLine line;
    Served served(line.world);
    EXPECT_EQ(served.Ask("POST", "/v1/connect", "{}").status, 409);
  }
  // A server that never answers: 504 at the time-out.
  {
    test::StaticLine line;
    line.world.ras.SetScript(test::kServerAddress, sim::DialScript::NeverAnswers());
    Served served(line.world);
    const int64_t asked = line.world.sched.NowMs();
    RawReply late = served.Ask("POST", "/v1/connect", "{\"timeout_s\": 5}");
    EXPECT_EQ(late.status, 504) << late.body;
    EXPECT_GE(line.world.sched.NowMs() - asked, 5000);
  }
  // The service fails the dial: 503 with its words.
  {
    test::StaticLine line;
    line.world.ras.SetScript(test::kServerAddress,
                             sim::DialScript::FailsAt(6, sim::kErrorAuthenticationFailure));
    Served served(line.world);
    RawReply failed = served.Ask("POST", "/v1/connect", "{\"timeout_s\": 60}");
    EXPECT_EQ(failed.status, 503) << failed.body;
  }
  // A disconnect during a rotation ends it with 409; during a disconnect a
  // rotation is refused.
  {
    test::StaticLine line;
    Served served(line.world);
    ASSERT_EQ(served.Ask("POST", "/v1/connect", "{}").status, 200);
    std::future<RawReply> rotation = served.Send("POST", "/v1/rotate", "{\"timeout_s\": 60}");
    for (int i = 0; i < 2000 && line.world.ras.Dials().size() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      line.world.Run(50);
    }
    ASSERT_EQ(line.world.ras.Dials().size(), 2u);
    line.Click("按钮_断开");
    ASSERT_TRUE(served.Pump(rotation, 120000));
    EXPECT_EQ(rotation.get().status, 409);
    line.world.Run(2000);
    EXPECT_TRUE(Has(served.Look("/v1/status"), "\"state\": \"idle\""));
  }
}

}  // namespace
}  // namespace rv
