// The provider's pages over real HTTP (libcurl) against the sandbox provider
// on loopback: the expiry label, the version check with the link recorded by
// the provider's shell, the notice panel, and the password kept out of the
// provider's log.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "dynamic/provider_pages.h"
#include "iplookup/http_client.h"
#include "platform/posix/http_curl.h"
#include "platform/sandbox/sandbox_wire.h"
#include "backends/sandbox/sandbox_provider_endpoints.h"
#include "backends/sandbox/sandbox_shell.h"
#include "sandbox/provider.h"
#include "support/world.h"
#include "ui/chat_link.h"
#include "ui/menu_actions.h"
#include "core/support_contacts.h"

namespace rv {
namespace {

// Form name of the dynamic edition's main window; every World call below reaches its controls
// through it.
constexpr const char* kWin = "DynamicLineWindow";

// Each test gets its own provider on a port the provider picks, with its page log captured into
// `log`. The app reaches the provider through real curl and a shell whose openings the provider
// records.
class PagesAgainstSandbox : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider.Start(0));
    // The callback appends under logMutex and Log() copies under it, so the test never reads `log`
    // while a line is being added.
    provider.pages().SetLog([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex);
      log += line + "\n";
    });
    // The shell is given the pages URL, so each link the app opens is recorded in
    // provider.pages().Opened() instead of reaching a browser.
    shell = std::make_unique<SandboxShell>(curl, provider.pages().Url());
    w.app.platform.http = &curl;
    w.app.platform.shell = shell.get();
    // The list port is read back after Start(0), so the config can only be built here, once the
    // provider runs.
    w.app.config.provider = SandboxProviderEndpoints(
        "http://127.0.0.1:" + std::to_string(provider.lists().port()), provider.pages().Url());
  }
  void Start() {
    w.Start(Edition::Dynamic);
    // The first request for the switch page in the provider's log shows that start-up has reached
    // the provider. The extra 3000 ms lets the rest of start-up settle before a test acts.
    ASSERT_TRUE(w.RunUntil([&] { return Log().find("page switch") != std::string::npos; }, 10000));
    w.Run(3000);
  }
  // ASSERT inside a void helper returns only from the helper; the failure is recorded and the test
  // goes on.
  void Run(const std::string& command) { ASSERT_EQ(provider.RunCommand(command), "ok") << command; }
  std::string Log() {
    std::lock_guard<std::mutex> lock(logMutex);
    return log;
  }
  // Asks the expiry and waits until the label changes from `before`.
  std::string Expiry(const std::string& user, const std::string& password) {
    const std::string before = w.Text(kWin, ctl::kExpiryLabel);
    // The placeholder lets the wait below see a new answer even when it equals `before`, as when
    // the retry caption comes twice in a row.
    w.W(kWin).SetText(ctl::kExpiryLabel, "…");
    w.Type(kWin, "编辑框_用户名", user);
    w.Type(kWin, "编辑框_密码", password);
    // Pressing the label is what sends the query.
    w.MouseDown(kWin, ctl::kExpiryLabel);
    EXPECT_TRUE(w.RunUntil([&] { return w.Text(kWin, ctl::kExpiryLabel) != "…"; }, 20000)) << before;
    return w.Text(kWin, ctl::kExpiryLabel);
  }
  std::vector<std::string> Opened() {
    std::vector<std::string> out;
    for (const auto& o : provider.pages().Opened()) out.push_back(o.target);
    return out;
  }

  sandbox::Provider provider;
  CurlHttp curl;
  std::unique_ptr<SandboxShell> shell;
  test::World w;
  std::mutex logMutex;
  std::string log;
};

// The demo account has a fixed end, while a padded name with a wrong password gets the retry
// caption.
TEST_F(PagesAgainstSandbox, ExpiryOfTheAccountAndTheReplyOfAWrongOne) {
  Start();
  EXPECT_EQ(Expiry("demo", "demo123"), "2027年6月30日23时59分59秒");
  EXPECT_EQ(Expiry(" demo ", "wrong"), "暂无法查询，请稍后再试！");
  // The end is given in seconds since 1970. 3600 is 01:00 UTC on 1 January 1970, and the label
  // reads 9时, eight hours on, with the zero minutes and seconds left out.
  Run("expiry vip p&ss#1 3600");
  EXPECT_EQ(Expiry("vip", "p&ss#1"), "1970年1月1日9时") << "a password with & and # arrives whole";
  EXPECT_NE(Log().find("page account user=demo"), std::string::npos);
  // Each fragment is checked raw and percent-encoded (%26 for &), so no form of any password used
  // may reach the provider's log.
  for (const char* secret : {"demo123", "wrong", "p&ss", "p%26ss", "ss#1"})
    EXPECT_EQ(Log().find(secret), std::string::npos) << secret << " in the provider's log:\n" << Log();
}

TEST_F(PagesAgainstSandbox, EveryFailureModeOfTheAccountPageShowsTheRetryCaption) {
  Start();
  for (const char* mode : {"fail", "empty", "silent"}) {
    SCOPED_TRACE(mode);
    Run(std::string("page account ") + mode);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Expiry("demo", "demo123"), "暂无法查询，请稍后再试！");
    // Even a provider that never answers must give way to the caption in under six seconds.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6.0);
  }
  Run("page account normal");
  EXPECT_EQ(Expiry("demo", "demo123"), "2027年6月30日23时59分59秒");
}

TEST_F(PagesAgainstSandbox, NewerVersionNoticeThenTheLinkRecordedByTheProvidersShell) {
  Start();
  Run("latest 7.9 http://127.0.0.1:9/Rovanta-7.9.zip");
  w.Menu(kWin, kActVersionCheck);
  // The version check ends by opening the download link, so the first recorded opening marks it
  // done.
  ASSERT_TRUE(w.RunUntil([&] { return !Opened().empty(); }, 20000));
  auto boxes = w.dialogs->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "最新版本为7.9版，请确定后在弹出的网址直接下载保存使用！");
  EXPECT_EQ(Opened(), std::vector<std::string>{"http://127.0.0.1:9/Rovanta-7.9.zip"});
  EXPECT_NE(Log().find("shell open http://127.0.0.1:9/Rovanta-7.9.zip"), std::string::npos);

  // The default page names this version.
  Run("latest 7.8");
  w.Menu(kWin, kActVersionCheck);
  ASSERT_TRUE(w.RunUntil([&] { return w.dialogs->Boxes().size() == 2; }, 20000));
  EXPECT_EQ(w.dialogs->Boxes()[1].text, "最新版本为7.8版，您使用的版本已是最新！");
  // With no link named, nothing further is opened and the count stays at one.
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(PagesAgainstSandbox, TutorialLinkOpenedThenItsMessage) {
  Start();
  w.Menu(kWin, kActDownloadAddress);
  ASSERT_TRUE(w.RunUntil([&] { return w.dialogs->Boxes().size() == 1; }, 20000));
  EXPECT_EQ(w.dialogs->Boxes()[0].title, "下载提示：");
  EXPECT_EQ(w.dialogs->Boxes()[0].text, "视频教程已在浏览器中打开，请保存到电脑上观看！");
  EXPECT_EQ(Opened(), std::vector<std::string>{provider.pages().Url() + "/download/tutorial.mp4"});
}

TEST_F(PagesAgainstSandbox, ChatLinksGoToTheProviderInsteadOfAChatClient) {
  Start();
  w.Click(kWin, "按钮_模拟器使用咨询");
  ASSERT_TRUE(w.RunUntil([&] { return w.dialogs->Boxes().size() == 1; }, 20000));
  EXPECT_EQ(Opened(), std::vector<std::string>{ChatLink(RV_DYNAMIC_SUPPORT)});
}

TEST_F(PagesAgainstSandbox, NoticePanelNavigatedWhileTheSwitchPageNamesAVersion) {
  Start();
  EXPECT_TRUE(w.W(kWin).Visible(kWebPanel));
  EXPECT_EQ(w.W(kWin).Text(kWebPanel), provider.pages().Url() + "/notice");
  // The top-up window decides at its own creation.
  for (const char* mode : {"fail", "empty", "silent"}) {
    SCOPED_TRACE(mode);
    Run(std::string("page switch ") + mode);
    w.Menu(kWin, kActTopUp);
    w.Run(100);
    // Each broken switch page leaves the top-up window's panel hidden.
    ASSERT_TRUE(w.RunUntil([&] { return !w.W("TopUpWindow").Visible(kWebPanel); }, 20000));
    // The window is closed so that the next round creates it again and decides afresh.
    w.Close("TopUpWindow");
    w.Run(100);
  }
  Run("page switch normal");
  // A working switch page that names no version still hides the panel. Only with a version named
  // does it navigate to /topup.
  Run("latest none");
  w.Menu(kWin, kActTopUp);
  ASSERT_TRUE(w.RunUntil([&] { return !w.W("TopUpWindow").Visible(kWebPanel); }, 20000));
  w.Close("TopUpWindow");
  w.Run(100);
  Run("latest 7.8");
  w.Menu(kWin, kActTopUp);
  ASSERT_TRUE(w.RunUntil([&] { return w.W("TopUpWindow").Text(kWebPanel) != ""; }, 20000));
  EXPECT_EQ(w.W("TopUpWindow").Text(kWebPanel), provider.pages().Url() + "/topup");
  EXPECT_TRUE(w.W("TopUpWindow").Visible(kWebPanel));
}

TEST(PageService, PagesAreGbkAndAHeldPageDoesNotKeepTheProviderFromStopping) {
  sandbox::Provider provider;
  ASSERT_TRUE(provider.Start(0));
  // The page site lies at a fixed offset above the provider's port.
  EXPECT_EQ(provider.pages().port(), provider.port() + sandbox_wire::kPageSiteOffset);
  CurlHttp curl;
  const std::string notice = curl.Get(provider.pages().Url() + "/notice", {}, 3000);
  EXPECT_NE(notice.find("charset=gbk"), std::string::npos);
  // The body is in GBK, so the expected text is encoded the same way before searching.
  EXPECT_NE(notice.find(Utf8ToGbk("动态线路服务正常运行中")), std::string::npos);
  EXPECT_EQ(provider.RunCommand("page nosuch normal"), "error: unknown page 'nosuch'");
  EXPECT_EQ(provider.RunCommand("page switch sideways"), "error: unknown page mode 'sideways'");
  EXPECT_EQ(provider.RunCommand("expiry demo"), "error: expiry needs a user, a password and the end in seconds since 1970");

  ASSERT_EQ(provider.RunCommand("page switch silent"), "ok");
  // The silent switch page holds this request open, up to its 30 s limit, while Stop runs.
  std::thread held([&] { curl.Get(provider.pages().Url() + "/switch", {}, 30000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  provider.Stop();
  // Stop must not wait for the held connection to end.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  held.join();
}

}  // namespace
}  // namespace rv
