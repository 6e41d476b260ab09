// The dynamic window's provider pages in the real program under Wine against
// the sandbox provider: the expiry label, the version check whose link the
// provider's shell records, the top-up window opened from both menu items
// with its menu and status bar, the web panels that give way to their labels
// when no page can be shown, and the usage picture scrolled. Screenshots of
// the dropped-down menu and the top-up window go to the artifacts. Run in a
// Western and a Chinese locale.
#include <chrono>
#include <mutex>
#include <thread>

#include "sandbox/provider.h"
#include "core/support_contacts.h"
#include "wine/sandbox_program.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

constexpr const char* kLatestLink = "http://127.0.0.1:9/Rovanta-7.9.zip";

class ProviderPagesUnderWine : public WineSession, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(provider.Start(0));
    provider.pages().SetLog([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex);
      log += line + "\n";
    });
  }
  void TearDown() override {
    WineSession::TearDown();
    provider.Stop();
  }
  std::string Suffix() { return std::string(GetParam()) == "zh_CN.UTF-8" ? "zh" : "C"; }
  std::string Shot(const std::string& name) {
    const std::string png = ArtifactDir() + "/" + name + "-" + Suffix() + ".png";
    DriverReply shot = Call("screenshot " + WindowsPath(png));
    EXPECT_TRUE(shot.ok) << shot.error;
    return png;
  }
  void Select(const std::string& window) { ASSERT_TRUE(Call("find-window " + window).ok) << window; }
  // Polls `get CONTROL` until its `key` is `value`.
  bool WaitValue(const std::string& control, const std::string& key, const std::string& value, int timeoutMs) {
    return PollUntil([&] { return Call("get " + control).Value(key) == value; }, timeoutMs);
  }
  std::vector<std::string> Opened() {
    std::vector<std::string> out;
    for (const auto& o : provider.pages().Opened()) out.push_back(o.target);
    return out;
  }
  // The top-up window as it opens: title, menu, status bar, and the failure
  // label in place of a page that cannot be shown.
  void ExpectTopUpWindow(const std::string& shot) {
    ASSERT_TRUE(WaitWindow("TopUpWindow").ok);
    DriverReply info = Call("window-info");
    EXPECT_EQ(info.Value("title"), "自助开通/充值续费-24小时自动服务即时到账");
    EXPECT_EQ(info.Int("w"), 1190);
    EXPECT_EQ(info.Int("h"), 670);
    DriverReply panes = Call("panes 状态条1");
    ASSERT_TRUE(panes.ok) << panes.error;
    EXPECT_EQ(panes.lines, (std::vector<std::string>{
                               "50\t" + Escape(" 状 态"),
                               "1500\t" + Escape("自助订购开通/续费后，如有问题，请及时联系留言给人工客服QQ：" RV_DYNAMIC_SUPPORT
                                                 "，建议先加好友再留言，以免信息无法接收！")}));
    EXPECT_TRUE(WaitValue("互联网浏览器1", "visible", "0", 10000)) << "the page cannot be shown here";
    DriverReply label = Call("get 标签1");
    EXPECT_EQ(label.Value("visible"), "1");
    EXPECT_NE(label.Value("text").find("自助开通/充值页面加载失败"), std::string::npos);
    ASSERT_TRUE(Call("raise").ok);
    Call("sleep 300");
    Shot(shot);
  }

  sandbox::Provider provider;
  std::mutex logMutex;
  std::string log;  // the provider's log of pages asked and links opened
};

TEST_P(ProviderPagesUnderWine, ExpiryVersionTopUpPanelsAndUsagePicture) {
  ASSERT_EQ(provider.RunCommand(std::string("latest 7.9 ") + kLatestLink), "ok");
  StartProgram("dynamic", {{"LANG", GetParam()}}, SandboxFiles(provider));
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);

  // The switch page names a version, so the notice panel navigates; with no
  // browser engine in this Wine it gives way to the contact label.
  EXPECT_TRUE(WaitValue("互联网浏览器1", "visible", "0", 10000));
  EXPECT_EQ(Call("get 标签1").Value("visible"), "1");

  // The expiry label: the account's end in UTC+8.
  StaticWindowUser user(*driver_);
  user.Type("编辑框_用户名", "demo");
  user.Type("编辑框_密码", "demo123");
  ASSERT_TRUE(Call("mouse-down 标签_用户过期时间查询").ok);
  DriverReply expiry = Call("wait-text 标签_用户过期时间查询 10000 2027年6月30日23时59分59秒");
  EXPECT_TRUE(expiry.ok) << expiry.error;

  // The first menu dropped down over the window.
  ASSERT_TRUE(Call("raise").ok);
  DriverReply menu = Call("menu-open 0");
  ASSERT_TRUE(menu.ok) << menu.error;
  EXPECT_GT(menu.Int("h"), 100) << "six items";
  Shot("DynamicLineWindow-menu");
  ASSERT_TRUE(Call("menu-close").ok);

  // A newer version: its notice, then the link handed to the shell.
  ASSERT_TRUE(Call("menu 菜 单/最新版本查询及下载").ok);
  DriverReply box = Call("notice 20000 none");
  ASSERT_TRUE(box.ok) << box.error;
  EXPECT_EQ(box.Value("title"), "最新版本查询结果");
  EXPECT_EQ(box.Value("text"), "最新版本为7.9版，请确定后在弹出的网址直接下载保存使用！");
  EXPECT_EQ(box.Value("icon"), "0");
  EXPECT_TRUE(Opened().empty()) << "nothing opens before the notice is closed";
  ASSERT_TRUE(Call("notice 1000").ok);
  for (int i = 0; i < 100 && Opened().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Opened(), std::vector<std::string>{kLatestLink});

  // The top-up window from the first menu: the page cannot be shown here.
  ASSERT_TRUE(Call("menu 菜 单/自助订购-即时到账").ok);
  ExpectTopUpWindow("TopUpWindow");
  DriverReply topMenu = Call("menu-open 0");
  ASSERT_TRUE(topMenu.ok) << topMenu.error;
  Shot("TopUpWindow-menu");
  ASSERT_TRUE(Call("menu-close").ok);
  ASSERT_TRUE(Call("close").ok);
  ASSERT_TRUE(Call("wait-gone TopUpWindow 10000").ok);

  // From the other menu, with the switch page failing: the label again.
  ASSERT_EQ(provider.RunCommand("page switch fail"), "ok");
  Select("DynamicLineWindow");
  ASSERT_TRUE(Call("menu 自助订购-自动开通/自助开通续费").ok);
  ExpectTopUpWindow("TopUpWindow-switch-failed");
  ASSERT_TRUE(Call("close").ok);
  ASSERT_TRUE(Call("wait-gone TopUpWindow 10000").ok);

  // The usage introduction scrolls.
  Select("DynamicLineWindow");
  ASSERT_TRUE(Call("menu 操作说明/使用介绍").ok);
  ASSERT_TRUE(WaitWindow("DynamicPictureHelpWindow").ok);
  EXPECT_EQ(Call("get 图片框1").Int("y"), 16);
  ASSERT_TRUE(Call("scroll 纵向滚动条1 300").ok);
  EXPECT_TRUE(WaitValue("图片框1", "y", "-300", 10000));
  EXPECT_EQ(Call("get 纵向滚动条1").Value("scroll"), "0,5364,300");
  ASSERT_TRUE(Call("raise").ok);
  Shot("DynamicPictureHelpWindow-300");

  // Nothing the program showed, and nothing the provider logged, holds the password.
  Select("DynamicLineWindow");
  for (const char* control : {"编辑框_接收信息", "编辑框_列表结果显示", "标签_用户过期时间查询"})
    EXPECT_EQ(Call(std::string("get ") + control).Value("text").find("demo123"), std::string::npos) << control;
  std::lock_guard<std::mutex> lock(logMutex);
  EXPECT_NE(log.find("page account user=demo\n"), std::string::npos) << log;
  EXPECT_NE(log.find("shell open " + std::string(kLatestLink)), std::string::npos) << log;
  EXPECT_EQ(log.find("demo123"), std::string::npos) << log;
}

// With the browser engine taken as present, the browser control is created
// in the panel and asked to navigate; in this Wine it cannot show the page.
// Whatever it does, the window keeps answering and closes normally.
TEST_P(ProviderPagesUnderWine, BrowserControlInThePanelNeitherCrashesNorHangs) {
  StartProgram("dynamic", {{"LANG", GetParam()}, {"ROVANTA_TEST_WEB_ENGINE", "assume"}}, SandboxFiles(provider));
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  Call("sleep 3000");  // the notice panel's page has been asked and navigated to
  DriverReply panel = Call("get 互联网浏览器1");
  ASSERT_TRUE(panel.ok) << panel.error;
  EXPECT_EQ(panel.Value("visible"), "1") << "the browser control sits in the panel";
  ASSERT_TRUE(Call("raise").ok);
  Shot("DynamicLineWindow-browser");
  DriverReply ping = Call("ping");
  EXPECT_TRUE(ping.ok) << ping.error;
  ASSERT_TRUE(Call("menu 菜 单/自助订购-即时到账").ok);
  ASSERT_TRUE(WaitWindow("TopUpWindow").ok);
  Call("sleep 3000");
  ASSERT_TRUE(Call("raise").ok);
  Shot("TopUpWindow-browser");
  ASSERT_TRUE(Call("close").ok);
  ASSERT_TRUE(Call("wait-gone TopUpWindow 10000").ok);
  Select("DynamicLineWindow");
  EXPECT_TRUE(Call("ping").ok);
}

INSTANTIATE_TEST_SUITE_P(Locales, ProviderPagesUnderWine, testing::Values("C.UTF-8", "zh_CN.UTF-8"));

}  // namespace
}  // namespace rv::wine
