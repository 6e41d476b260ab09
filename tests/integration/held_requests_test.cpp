// The provider's list and page sites hold requests back in their slow and
// silent modes. The server has a handful of threads: a held request whose
// client has given up, or whose mode was set back to normal, must give its
// thread back at once, or a few such requests leave the site answering
// nobody.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/http_curl.h"
#include "sandbox/provider.h"

namespace rv {
namespace {

using Clock = std::chrono::steady_clock;

// More than the server has threads.
constexpr int kGivingUp = 16;

struct Reply {
  std::string body;  // empty: no answer within the client's time (or a 503)
  double seconds = 0;
};

Reply Get(int port, const std::string& path, int timeoutMs) {
  CurlHttp curl;
  const auto start = Clock::now();
  Reply reply;
  reply.body = curl.Get("http://127.0.0.1:" + std::to_string(port) + path, {}, timeoutMs);
  reply.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return reply;
}

// Requests started together on threads of their own, each with its timeout.
std::vector<Reply> GetTogether(int port, const std::string& path, int count, int timeoutMs,
                               const std::function<void()>& meanwhile = nullptr) {
  std::vector<Reply> replies(static_cast<size_t>(count));
  std::vector<std::thread> clients;
  for (auto& reply : replies) clients.emplace_back([&, port] { reply = Get(port, path, timeoutMs); });
  if (meanwhile) meanwhile();
  for (auto& c : clients) c.join();
  return replies;
}

struct Site {
  const char* name;
  std::function<int(sandbox::Provider&)> port;
  const char* path;
  const char* silent;  // the command that makes the path silent
  const char* normal;
  const char* marker;  // a text its normal answer holds
};

const Site kSites[] = {
    {"server list", [](sandbox::Provider& p) { return p.lists().port(); }, "/serverlist",
     "mode serverlist silent", "mode serverlist normal", "\"name\""},
    {"switch page", [](sandbox::Provider& p) { return p.pages().port(); }, "/switch", "page switch silent",
     "page switch normal", "7.8"},
};

TEST(HeldRequests, ClientsThatGaveUpLeaveTheSiteFreeOnceTheModeIsNormalAgain) {
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.name);
    sandbox::Provider provider;
    ASSERT_TRUE(provider.Start(0));
    const int port = site.port(provider);
    ASSERT_EQ(provider.RunCommand(site.silent), "ok");
    for (const Reply& r : GetTogether(port, site.path, kGivingUp, 1000)) EXPECT_EQ(r.body, "");
    ASSERT_EQ(provider.RunCommand(site.normal), "ok");
    const Reply after = Get(port, site.path, 5000);
    EXPECT_NE(after.body.find(site.marker), std::string::npos);
    EXPECT_LT(after.seconds, 1.0);
  }
}

TEST(HeldRequests, WaitingClientsAreAnsweredWhenTheModeIsSetBackToNormal) {
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.name);
    sandbox::Provider provider;
    ASSERT_TRUE(provider.Start(0));
    ASSERT_EQ(provider.RunCommand(site.silent), "ok");
    const auto replies = GetTogether(site.port(provider), site.path, 4, 10000, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      provider.RunCommand(site.normal);
    });
    for (const Reply& r : replies) {
      EXPECT_NE(r.body.find(site.marker), std::string::npos);
      EXPECT_LT(r.seconds, 2.0);
    }
  }
}

// Still silent: the threads the given-up requests held are free for the
// site's other paths.
TEST(HeldRequests, AGivenUpClientFreesItsThreadWhileTheModeStaysSilent) {
  sandbox::Provider provider;
  ASSERT_TRUE(provider.Start(0));
  ASSERT_EQ(provider.RunCommand("mode serverlist silent"), "ok");
  ASSERT_EQ(provider.RunCommand("page switch silent"), "ok");
  GetTogether(provider.lists().port(), "/serverlist", kGivingUp, 1000);
  GetTogether(provider.pages().port(), "/switch", kGivingUp, 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a poll of the held requests
  const Reply speeds = Get(provider.lists().port(), "/speedlist", 5000);
  EXPECT_FALSE(speeds.body.empty());
  EXPECT_LT(speeds.seconds, 1.0);
  const Reply notice = Get(provider.pages().port(), "/notice", 5000);
  EXPECT_FALSE(notice.body.empty());
  EXPECT_LT(notice.seconds, 1.0);
}

}  // namespace
}  // namespace rv
