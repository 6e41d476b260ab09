// The program's sandbox client when the provider is stopped and started
// again: a new provider knows none of the old dials and has a key of its
// own, which it writes beside the program. A dial cut by the restart ends
// with the service's error, and the client takes the new key and works on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/posix/http_curl.h"
#include "platform/posix/runtime_posix.h"
#include "platform/ras_records.h"
#include "core/session_state.h"
#include "backends/sandbox/sandbox_ras.h"
#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace rv {
namespace {

using namespace std::chrono_literals;
using namespace ras_service;

constexpr const char* kBook = "c:\\pptp.pbk";

struct Report {
  uint32_t state, error;
};

class SandboxRestart : public testing::Test {
 protected:
  void SetUp() override {
    // A block of ports that a second provider can take again.
    for (int attempt = 0; attempt < 20 && !port; ++attempt) {
      auto probe = NewProvider();
      if (!probe->Start(0)) continue;
      const int p = probe->port();
      probe.reset();
      provider = NewProvider();
      if (provider->Start(p)) port = p;
    }
    ASSERT_NE(port, 0);
    keyFile = provider->key();
    key = std::make_shared<SandboxKey>(provider->key(), [this] {
      std::lock_guard<std::mutex> lock(mutex);
      return keyFile;
    });
    ras = std::make_unique<SandboxRas>(SandboxClient(curl, provider->Url(), key), runtime);
    ras::Record r = ras::BuildEntryRecord("slow.example", kPptp);
    ASSERT_EQ(ras->SetEntryProperties(kBook, ras::EntryNameBytes("e"), r.data(), ras::kEntrySize), 0u);
  }
  void TearDown() override { ras.reset(); }

  static std::unique_ptr<sandbox::Provider> NewProvider() {
    auto p = std::make_unique<sandbox::Provider>();
    sandbox::LoadDefaultScenario(p->vpn());
    EXPECT_EQ(p->RunCommand("server slow.example accept step 300"), "ok");
    return p;
  }
  // The provider ends; after `downMs` a new one listens on the same ports
  // and writes its key where the program reads it.
  void Restart(std::chrono::milliseconds down) {
    provider.reset();
    std::this_thread::sleep_for(down);
    provider = NewProvider();
    ASSERT_TRUE(provider->Start(port));
    std::lock_guard<std::mutex> lock(mutex);
    keyFile = provider->key();
  }

  RasNotifier Collect() {
    return [this](uint32_t, uint32_t state, uint32_t error) {
      std::lock_guard<std::mutex> lock(mutex);
      reports.push_back({state, error});
    };
  }
  std::vector<Report> Reports() {
    std::lock_guard<std::mutex> lock(mutex);
    return reports;
  }
  bool WaitReport(const std::function<bool(const std::vector<Report>&)>& done, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms))
      if (done(Reports())) return true;
    return false;
  }
  uint32_t Dial(RasHandle* h) {
    ras::Record p = ras::BuildDialParams("e", "demo", "demo123");
    return ras->Dial(kBook, p.data(), ras::kDialParamsSize, Collect(), h);
  }
  uint32_t ListedCount() {
    ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
    uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
    const uint32_t code = ras->EnumConnections(buffer.data(), &bytes, &count);
    return code ? 1000 + code : count;
  }

  CurlHttp curl;
  RuntimePosix runtime;
  std::unique_ptr<sandbox::Provider> provider;
  int port = 0;
  std::mutex mutex;
  std::string keyFile;
  std::vector<Report> reports;
  std::shared_ptr<SandboxKey> key;
  std::unique_ptr<SandboxRas> ras;
};

bool EndsWithError(const std::vector<Report>& r) { return !r.empty() && r.back().error != 0; }

// Down for a moment or for longer than the client waits: either way the dial
// ends with the unreachable-server error at the state it had reached, and the
// next dial reaches the new provider with its new key.
TEST_F(SandboxRestart, ADialCutByARestartEndsWithTheServiceErrorAndTheNextOneConnects) {
  for (auto down : {100ms, 2500ms}) {
    SCOPED_TRACE(down.count());
    {
      std::lock_guard<std::mutex> lock(mutex);
      reports.clear();
    }
    RasHandle h = 0;
    ASSERT_EQ(Dial(&h), 0u);
    ASSERT_TRUE(WaitReport([](const auto& r) { return r.size() >= 2; }, 5s));
    Restart(down);
    ASSERT_TRUE(WaitReport(EndsWithError, 10s)) << Reports().size() << " reports, none an error";
    const std::vector<Report> got = Reports();
    EXPECT_EQ(got.back().error, kErrorVpnUnreachable);
    EXPECT_EQ(got.back().state, got[got.size() - 2].state);
    EXPECT_EQ(ras->HangUp(h), kErrorInvalidHandle);  // the new provider never gave it

    {
      std::lock_guard<std::mutex> lock(mutex);
      reports.clear();
    }
    ASSERT_EQ(Dial(&h), 0u);
    ASSERT_TRUE(WaitReport([](const auto& r) { return !r.empty() && r.back().state == kStateConnected; }, 10s));
    EXPECT_EQ(ListedCount(), 1u);
    EXPECT_EQ(ras->HangUp(h), 0u);
  }
}

// A key that the provider refuses and that the key file does not renew is
// asked once, not again and again.
TEST_F(SandboxRestart, ARefusedKeyThatStaysTheSameIsNotRetried) {
  auto stale = std::make_shared<SandboxKey>("0123456789abcdef", [] { return std::string("0123456789abcdef"); });
  SandboxRas other(SandboxClient(curl, provider->Url(), stale), runtime);
  ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
  uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
  EXPECT_EQ(other.EnumConnections(buffer.data(), &bytes, &count), kErrorServiceUnavailable);
  EXPECT_EQ(stale->Current(), "0123456789abcdef");
  // The program's own client, whose key file holds the provider's key, is answered.
  EXPECT_EQ(ListedCount(), 0u);
}

}  // namespace
}  // namespace rv
