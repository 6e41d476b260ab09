// OnNewAddress: the command is started with the address in its environment,
// and a command that hangs, fails or never ends holds nothing up: simulated
// starts that block, and real processes on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <thread>

#include "control/address_hook.h"
#include "platform/loopback_http_server.h"
#include "platform/posix/process_posix.h"
#include "platform/posix/runtime_posix.h"
#include "backends/sim/sim_process.h"
#include "support/file_bytes.h"

namespace rv {
namespace {

const NewAddress kAddress{"113.12.5.9", "浙江省杭州市 电信", "vpn7.example", "113.12.5.8", 1834};

bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// As in the program, a runtime outlives every worker it started.
RuntimePosix& KeptRuntime() {
  static RuntimePosix* kept = new RuntimePosix;
  return *kept;
}

TEST(NewAddressHook, AStartThatHangsHoldsNothingUp) {
  RuntimePosix& runtime = KeptRuntime();
  sim::SimProcess process;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int returned = 0;
  process.AddHandler([&](const std::string&) {
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return release; });
    ++returned;
    released.notify_all();
    return true;
  });
  NewAddressHook hook("notify.exe", runtime, process);
  hook.Run(kAddress);
  hook.Run({"1.2.3.4", "", "vpn8.example", "113.12.5.9", 900});
  // Both were handed on although the first start has not come back.
  EXPECT_TRUE(Eventually([&] { return process.StartsWithEnvironment().size() == 2; }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  released.notify_all();
  {
    // The hung starts end before what they use here goes.
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return returned == 2; });
  }
  NewAddressHook("", runtime, process).Run(kAddress);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(process.StartsWithEnvironment().size(), 2u);  // no command, no start
}

class RealHook : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/rovanta-hook-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    dir_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  // As in the program, the runtime and the process starter outlive every
  // worker: a hook's worker may still wait for a command that never ends
  // when the test is over.
  RuntimePosix& runtime_ = KeptRuntime();
  ProcessPosix& process_ = *Kept<ProcessPosix>();

 private:
  template <typename T>
  static T* Kept() {
    static T* kept = new T;
    return kept;
  }
};

TEST_F(RealHook, TheCommandGetsTheAddressInItsEnvironment) {
  const std::string out = dir_ + "/env.txt";
  NewAddressHook hook("env | grep ^ROVANTA_ | sort > " + out + ".part && mv " + out + ".part " + out, runtime_, process_);
  hook.Run(kAddress);
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(out); }));
  EXPECT_EQ(test::ReadFileBytes(out),
            "ROVANTA_ADDRESS=113.12.5.9\nROVANTA_PREVIOUS=113.12.5.8\nROVANTA_REGION=浙江省杭州市 电信\n"
            "ROVANTA_SERVER=vpn7.example\nROVANTA_TOOK_MS=1834\n");
}

TEST_F(RealHook, CommandsThatFailOrNeverEndHoldNothingUp) {
  const std::string marker = dir_ + "/after";
  for (const std::string command : {"exit 3", "no-such-command-here", "sleep 30"}) {
    const auto before = std::chrono::steady_clock::now();
    NewAddressHook(command, runtime_, process_).Run(kAddress);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << command;
  }
  NewAddressHook("touch " + marker, runtime_, process_).Run(kAddress);
  EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(marker); }));
}

TEST_F(RealHook, ACommandThatNeverEndsDoesNotKeepTheInterfacesPort) {
  const auto serve = [](int port) {
    return LoopbackHttpServer::Start({port, 1024, 1, 1, [](const LoopbackRequest&) { return LoopbackReply{}; },
                                      [](int) { return LoopbackReply{}; }});
  };
  auto server = serve(0);
  ASSERT_TRUE(server);
  const int port = server->Port();
  const std::string started = dir_ + "/started";
  NewAddressHook("touch " + started + "; sleep 30", runtime_, process_).Run(kAddress);
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(started); }));
  server->Stop();
  server.reset();
  EXPECT_TRUE(serve(port)) << "the command still holds 127.0.0.1:" << port;
}

}  // namespace
}  // namespace rv
