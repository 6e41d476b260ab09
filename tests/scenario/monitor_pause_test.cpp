// The link monitor's pause between two checks: an interval that is empty,
// holds no number, or is under a millisecond never makes a loop without a
// pause. The service here answers ten listings a millisecond, so a monitor
// that did not pause would check 10,000 times a virtual second.
#include <gtest/gtest.h>

#include <functional>

#include "core/control_text.h"

#include "supervision/monitor_pause.h"
#include "support/settings_file_text.h"
#include "support/static_line.h"

namespace rv {
namespace {

using test::StaticLine;
using test::World;

constexpr int kListingsPerMs = 10;
constexpr int64_t kSpanMs = 10000;
constexpr const char* kDynamic = "DynamicLineWindow";
constexpr const char* kInterval = "编辑框_监控时间秒";

bool Watching(const std::string& message) { return message.rfind("已连接成功！", 0) == 0; }

// A dynamic window started with this settings file, connected by 启动连接;
// `beforeConnect` may change the options first (as the user does).
struct DynamicWatch {
  explicit DynamicWatch(const std::string& file) {
    world.app.platform.ras = &checked;
    checked.listingsPerMs = kListingsPerMs;
    test::WriteSettingsText(world, file);
    world.Start(Edition::Dynamic);
  }
  ~DynamicWatch() { world.sched.Shutdown(); }
  bool Connect() {
    world.Click(kDynamic, "按钮_连接");
    return world.RunUntil([&] { return Watching(world.Text(kDynamic, "编辑框_接收信息")); }, 10000);
  }
  World world;
  test::CheckedRas checked{world.ras, world.sched};
};

// The dynamic window's options with nothing ticked that would start more
// than the monitor; item 10 (the interval) is added by each case.
constexpr char kQuietFile[] =
    "[1]\r\n是否已生成配置=是\r\n[2]\r\n服务器地址=10.9.0.1\r\n[3]\r\n用户名=bob\r\n[4]\r\n密码=pw\r\n"
    "[5]\r\n协议=PPTP\r\n[6]\r\n定时连断=否\r\n[11]\r\n记录每次换ip=否\r\n[14]\r\n掉线重拨=否\r\n";

double ChecksPerSecond(World& world, test::CheckedRas& checked) {
  const int before = checked.listings;
  world.Run(kSpanMs);
  return (checked.listings - before) * 1000.0 / kSpanMs;
}

struct Expectation {
  double least, most;  // checks per virtual second
};
// The window's initial interval: 0.5 s on the static window, 2 s on the dynamic one.
constexpr Expectation kStaticDefault = {1.8, 2.2};
constexpr Expectation kDynamicDefault = {0.4, 0.6};
// A millisecond's pause and a tenth of one for the listing.
constexpr Expectation kLeastPause = {800, 1000};

TEST(MonitorPause, TheStaticWindowsIntervalAsTyped) {
  const struct {
    const char* interval;
    Expectation rate;
  } cases[] = {
      {"", kStaticDefault},      {"  ", kStaticDefault},    {"abc", kStaticDefault},  {"0", kLeastPause},
      {"0.0005", kLeastPause},   {"0.0001", kLeastPause},   {"-1", kLeastPause},      {"0.1", {9.5, 10.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("interval '") + c.interval + "'");
    StaticLine line;
    line.checked.listingsPerMs = kListingsPerMs;
    // Set as a settings file or a box never left would: no validator runs.
    line.W().SetText(kInterval, c.interval);
    ASSERT_TRUE(line.ConnectAndWatch());
    const double rate = ChecksPerSecond(line.world, line.checked);
    EXPECT_GE(rate, c.rate.least);
    EXPECT_LE(rate, c.rate.most);
    EXPECT_EQ(line.Text(kInterval), c.interval);  // the box is left as it is
  }
}

TEST(MonitorPause, TheDynamicWindowsIntervalFromTheSettingsFileOrTheAdvancedWindow) {
  const struct {
    const char* name;
    std::string item10;                        // appended to the quiet file
    std::function<void(World&)> beforeConnect;  // the user's steps after the start
    Expectation rate;
  } cases[] = {
      {"item 10 missing", "", nullptr, kDynamicDefault},
      {"item 10 empty", "[10]\r\n监控频率=\r\n", nullptr, kDynamicDefault},
      {"item 10 is 0", "[10]\r\n监控频率=0\r\n", nullptr, kLeastPause},
      {"item 10 is 0.0005", "[10]\r\n监控频率=0.0005\r\n", nullptr, kLeastPause},
      {"the box cleared and saved through 高级设置", "[10]\r\n监控频率=0.5\r\n",
       [](World& w) {
         w.Click(kDynamic, "按钮_高级设置");
         w.Run(0);
         w.Type("AdvancedSettingsWindow", kInterval, "");
         w.Click("AdvancedSettingsWindow", "按钮_记住所有配置");
         w.Run(1000);
         ASSERT_EQ(w.Text(kDynamic, kInterval), "");
       },
       kDynamicDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicWatch watch(kQuietFile + c.item10);
    if (c.beforeConnect) c.beforeConnect(watch.world);
    ASSERT_TRUE(watch.Connect());
    const double rate = ChecksPerSecond(watch.world, watch.checked);
    EXPECT_GE(rate, c.rate.least);
    EXPECT_LE(rate, c.rate.most);
  }
}

TEST(MonitorPause, PauseOfEachInterval) {
  World world;
  world.Start(Edition::Dynamic);
  Form& dynamic = world.W(kDynamic);
  const struct {
    const char* interval;
    int64_t ms;
  } cases[] = {
      {"", 2000},    {"x1", 2000},   {"+", 2000},     {".", 2000},   {"0", 1},       {"0.0009", 1},
      {"0.0015", 1}, {"0.01", 10},   {" 0.5 ", 500},  {".25", 250},  {"-3", 1},      {"\xE3\x80\x80" "3", 3000},
      {"1e99", kMaxWaitMs},
  };
  for (const auto& c : cases) {
    dynamic.SetText(kInterval, c.interval);
    EXPECT_EQ(MonitorPauseMs(dynamic), c.ms) << "'" << c.interval << "'";
  }
}

}  // namespace
}  // namespace rv
