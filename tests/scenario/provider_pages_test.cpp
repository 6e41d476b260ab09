// The provider's pages as the dynamic window meets them: the account's
// expiry date in its label, the version check and the tutorial link with
// their notices and shell opens, and the two web panels shown or hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dynamic/provider_pages.h"
#include "iplookup/http_client.h"
#include "support/world.h"
#include "ui/menu_actions.h"

namespace rv {
namespace {

using test::World;

constexpr const char* kWin = "DynamicLineWindow";
constexpr uint32_t kPlain = kMbOk;

// ---- the whole program -----------------------------------------------------

// The program on the dynamic line with the provider's pages scripted.
struct Pages {
  // urls is built from world.app, so world must stay declared before urls, because members are
  // initialised in declaration order.
  Pages() : urls(PageUrls(world.app)) {}
  void Start() {
    world.Start(Edition::Dynamic);
    world.Run(3000);  // the notice panel's worker has decided
  }
  Form& W() { return world.W(kWin); }
  // The page in the provider's code page.
  void Serve(const std::string& url, const std::string& text, int64_t delayMs = 0) {
    // Tests write UTF-8 literals. Converting them here means every caption compared later has gone
    // through the program's own decoding.
    world.http.Serve(url, Utf8ToGbk(text), delayMs);
  }
  std::string AccountUrl(const std::string& user, const std::string& password) {
    return AccountQueryUrl(urls, user, password);
  }
  void FillIn(const std::string& user, const std::string& password) {
    world.Type(kWin, "编辑框_用户名", user);
    world.Type(kWin, "编辑框_密码", password);
    // Lets the UI handle the typed text, so the next click or hook reads the new fields.
    world.Run(0);
  }
  int RequestsOf(const std::string& url) {
    auto all = world.http.RequestedUrls();
    return static_cast<int>(std::count(all.begin(), all.end(), url));
  }
  // Gives the timeout of the first request made to url, or -1 if url was never asked.
  int TimeoutOf(const std::string& url) {
    for (const auto& r : world.http.Requests())
      if (r.url == url) return r.timeoutMs;
    return -1;
  }
  std::string Caption() { return world.Text(kWin, ctl::kExpiryLabel); }

  // A menu item of the dynamic window run with `page` served at `url`
  // ("" = refused): the notice it shows and the links the shell got, with
  // the number of notices shown when the first link was opened.
  struct MenuRun {
    std::vector<sim::ShownBox> boxes;
    std::vector<std::string> opened;
    // 99 means the shell has not opened anything yet, so the hook records the box count only at
    // the first open.
    size_t boxesAtOpen = 99;
  };
  MenuRun RunMenuWithPage(const std::string& url, const std::string& page, const char* action) {
    if (!page.empty()) Serve(url, page);
    Start();
    MenuRun run;
    // The hook holds run by reference. That is only sound because it can fire only during the Run
    // calls inside this function.
    world.shell.OnOpen([&](const std::string&) {
      if (run.boxesAtOpen == 99) run.boxesAtOpen = world.dialogs->Boxes().size();
    });
    world.Menu(kWin, action);
    world.Run(4000);
    run.boxes = world.dialogs->Boxes();
    run.opened = world.shell.Opened();
    return run;
  }

  World world;
  ProviderPageUrls urls;
};

// Mixing Pages into the fixture lets TEST_F bodies use its members directly, while looped cases
// build a fresh Pages so nothing carries over between them.
class ProviderPages : public testing::Test, public Pages {};

TEST_F(ProviderPages, PressOnTheLabelShowsTheAccountsEnd) {
  Start();
  EXPECT_EQ(Caption(), "点击查询");
  FillIn(" demo ", "demo123");
  // The fields were typed with spaces around the user, yet the page is served at the trimmed
  // user's URL. The caption below only appears if the query trims the name.
  Serve(AccountUrl("demo", "demo123"), R"({"user":"demo","end_time":1700000000,"status":"ok"})", 300);
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(1000);
  // 1700000000 is 22:13:20 UTC on 14 November 2023. The caption shows it eight hours later, on the
  // next day at 6:13:20.
  EXPECT_EQ(Caption(), "2023年11月15日6时13分20秒");
  EXPECT_EQ(RequestsOf(AccountUrl("demo", "demo123")), 1);
  EXPECT_EQ(TimeoutOf(AccountUrl("demo", "demo123")), 3000);
  // A click always asks again.
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(1000);
  EXPECT_EQ(RequestsOf(AccountUrl("demo", "demo123")), 2);
}

TEST_F(ProviderPages, AnEmptyFieldShowsTheFillInNoticeAndAsksNothing) {
  Start();
  struct Case {
    const char *user, *password;
  };
  for (Case c : {Case{"demo", ""}, Case{"", "demo123"}, Case{"", ""}}) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    // Boxes and requests pile up across the cases in one program, so each case compares against
    // its own starting counts.
    const size_t requestsBefore = world.http.Requests().size(), boxesBefore = world.dialogs->Boxes().size();
    FillIn(c.user, c.password);
    world.MouseDown(kWin, ctl::kExpiryLabel);
    world.Run(1000);
    auto boxes = world.dialogs->Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back().title, "【用户名和密码】未填写提示！");
    EXPECT_EQ(boxes.back().text, "请先在左边填好已开通的【用户名和密码】，再查询剩余时间！");
    EXPECT_EQ(boxes.back().style, kPlain);
    EXPECT_EQ(world.http.Requests().size(), requestsBefore);
    EXPECT_EQ(Caption(), "点击查询");
  }
}

TEST_F(ProviderPages, EveryFailureOfTheAccountQueryShowsTheRetryCaption) {
  struct Case {
    const char* name;
    std::function<void(Pages&, const std::string& url)> serve;
  };
  // Every page that succeeds in these tests has another field after end_time. So a page ending
  // right after the number, and a null value, both count as failures, just as a refused or late
  // answer does.
  const Case cases[] = {
      {"refused", [](Pages&, const std::string&) {}},
      {"time-out", [](Pages& t, const std::string& url) { t.world.http.Silent(url); }},
      {"slower than 3 s", [](Pages& t, const std::string& url) { t.Serve(url, R"({"end_time":0,"a":"b"})", 3000); }},
      {"empty", [](Pages& t, const std::string& url) { t.Serve(url, ""); }},
      {"wrong account", [](Pages& t, const std::string& url) { t.Serve(url, R"({"user":"demo","status":"error","msg":"账号或密码错误"})"); }},
      {"no closing quote", [](Pages& t, const std::string& url) { t.Serve(url, R"({"end_time":1700000000})"); }},
      {"not a number", [](Pages& t, const std::string& url) { t.Serve(url, R"({"end_time":null,"a":"b"})"); }},
      {"error page", [](Pages& t, const std::string& url) { t.Serve(url, "<html>500 Internal Server Error</html>"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pages t;
    t.Start();
    t.FillIn("demo", "demo123");
    c.serve(t, t.AccountUrl("demo", "demo123"));
    t.world.MouseDown(kWin, ctl::kExpiryLabel);
    t.world.Run(5000);
    EXPECT_EQ(t.Caption(), "暂无法查询，请稍后再试！");
    // A failure is not retried: each case asks exactly once.
    EXPECT_EQ(t.RequestsOf(t.AccountUrl("demo", "demo123")), 1);
  }
}

TEST_F(ProviderPages, EndTimesZeroAndOneHour) {
  Start();
  FillIn("a", "1");
  Serve(AccountUrl("a", "1"), R"({"end_time":0,"status":"ok"})");
  FillIn("b", "2");
  Serve(AccountUrl("b", "2"), R"({"end_time":3600,"status":"ok"})");
  FillIn("a", "1");
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(500);
  // End time 0 shows as 8 o'clock on 1 January 1970. The minutes and seconds are zero and are left
  // out of the caption, as is 3600, which shows as 9 o'clock.
  EXPECT_EQ(Caption(), "1970年1月1日8时");
  FillIn("b", "2");
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(500);
  EXPECT_EQ(Caption(), "1970年1月1日9时");
}

// The connect asks only while no date is shown.
TEST_F(ProviderPages, TheConnectAsksOnlyWhileNoDateIsShown) {
  Start();
  FillIn("demo", "demo123");
  const std::string url = AccountUrl("demo", "demo123");
  Serve(url, R"({"end_time":1700000000,"status":"ok"})");
  struct Case {
    const char* caption;
    bool asks;
  };
  for (Case c : {Case{"点击查询", true}, Case{"暂无法查询，请稍后再试！", true},
                 Case{"2023年11月15日6时13分20秒", false}, Case{"2030年1月1日", false}}) {
    SCOPED_TRACE(c.caption);
    // Writes each caption directly to stand for the label's state, then calls the query hook on
    // the UI thread the way a connect does.
    W().SetText(ctl::kExpiryLabel, c.caption);
    const int before = RequestsOf(url);
    world.OnUi([this] { world.app.hooks.accountExpiryQuery(world.app); });
    world.Run(1000);
    EXPECT_EQ(RequestsOf(url) - before, c.asks ? 1 : 0);
    // Any caption already holding a date, even one with no time parts, is left as it is and no
    // request is made.
    EXPECT_EQ(Caption(), c.asks ? "2023年11月15日6时13分20秒" : c.caption);
  }
}

TEST_F(ProviderPages, OfTwoOverlappingQueriesTheLastToAnswerWrites) {
  Start();
  FillIn("slow", "1");
  // The slow page answers about 2500 ms after this click. The fast query starts near 100 ms and
  // answers near 300 ms, so it writes 9 o'clock first. The slow answer then overwrites it with 8
  // o'clock: the last to answer wins, not the last asked.
  Serve(AccountUrl("slow", "1"), R"({"end_time":0,"a":"b"})", 2500);
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(100);
  FillIn("fast", "2");
  Serve(AccountUrl("fast", "2"), R"({"end_time":3600,"a":"b"})", 200);
  world.OnUi([this] { world.app.hooks.accountExpiryQuery(world.app); });
  world.Run(1000);
  EXPECT_EQ(Caption(), "1970年1月1日9时");
  world.Run(2000);
  EXPECT_EQ(Caption(), "1970年1月1日8时");
}

TEST_F(ProviderPages, ThePasswordAppearsInNoControlOfAnyWindow) {
  Start();
  const std::string password = "s3cr3t-Pw";
  FillIn("demo", password);
  // No page is served yet, so this query fails. The failure caption and any notice are scanned
  // too.
  world.MouseDown(kWin, ctl::kExpiryLabel);  // refused: the failure caption
  world.Run(1000);
  Serve(AccountUrl("demo", password), R"({"end_time":0,"a":"b"})");
  world.MouseDown(kWin, ctl::kExpiryLabel);
  world.Run(1000);
  ASSERT_EQ(Caption(), "1970年1月1日8时");
  // Looks at every control of every loaded form except the password box itself, then at every
  // notice.
  for (Form* f : world.app.forms.Loaded()) {
    for (int i = 0; i < f->ControlCount(); ++i) {
      ControlState s = f->Snapshot(i);
      if (std::string(s.def->name) == "编辑框_密码") continue;
      EXPECT_EQ(s.text.find(password), std::string::npos) << f->name() << " " << s.def->name;
    }
  }
  for (const auto& box : world.dialogs->Boxes()) EXPECT_EQ(box.text.find(password), std::string::npos);
}

// ---- version check and tutorial -------------------------------------------

struct NoticeAndOpen {
  std::string page;       // the page's text; "" = refused
  std::string text;       // the notice
  std::string opened;     // the link the shell got after it ("" = none)
};

TEST_F(ProviderPages, VersionCheckNoticesAndTheLinkOpenedAfterTheNotice) {
  const std::string link = "http://dl.provider.example/Rovanta7.9.zip";
  // 7.8 and 7.7 count as current while 7.80001 and 7.9 count as newer. A non-number between the
  // brackets is put verbatim into the "current" notice, and empty brackets or missing markers give
  // the failure notice.
  const NoticeAndOpen cases[] = {
      {"最新版本【7.8】下载[" + link + "]", "最新版本为7.8版，您使用的版本已是最新！", ""},
      {"最新版本【7.80001】下载[" + link + "]", "最新版本为7.80001版，请确定后在弹出的网址直接下载保存使用！", link},
      {"最新版本【7.9】下载[" + link + "]", "最新版本为7.9版，请确定后在弹出的网址直接下载保存使用！", link},
      {"【7.7】[" + link + "]", "最新版本为7.7版，您使用的版本已是最新！", ""},
      {"【测试版】[" + link + "]", "最新版本为测试版版，您使用的版本已是最新！", ""},
      {"【】[" + link + "]", "最新版本查询失败，请稍后再试！", ""},
      {"<html>no markers</html>", "最新版本查询失败，请稍后再试！", ""},
      {"", "最新版本查询失败，请稍后再试！", ""},
      // A link that is no web address would start a program: not handed on.
      {"【8.0】[C:\\Windows\\System32\\calc.exe]", "最新版本为8.0版，请确定后在弹出的网址直接下载保存使用！", ""},
  };
  for (const NoticeAndOpen& c : cases) {
    SCOPED_TRACE(c.page);
    Pages t;
    const Pages::MenuRun run = t.RunMenuWithPage(t.urls.switchPage, c.page, kActVersionCheck);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].title, "最新版本查询结果");
    EXPECT_EQ(run.boxes[0].style, kPlain);
    EXPECT_EQ(run.boxes[0].text, c.text);
    EXPECT_EQ(run.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    if (!c.opened.empty()) {
      // Exactly one box existed when the shell opened the link, so the download link opens only
      // after the notice is shown.
      EXPECT_EQ(run.boxesAtOpen, 1u) << "opened after the notice was closed";
    }
  }
}

TEST_F(ProviderPages, VersionCheckGivesUpAfterTwoSeconds) {
  world.http.Silent(urls.switchPage);
  Start();
  world.Menu(kWin, kActVersionCheck);
  // Nothing is shown at 1.9 s. By 2.1 s the failure notice has appeared, which matches the 2000 ms
  // request timeout checked below.
  world.Run(1900);
  EXPECT_TRUE(world.dialogs->Boxes().empty());
  world.Run(200);
  ASSERT_EQ(world.dialogs->Boxes().size(), 1u);
  EXPECT_EQ(world.dialogs->Boxes()[0].text, "最新版本查询失败，请稍后再试！");
  EXPECT_EQ(TimeoutOf(urls.switchPage), 2000);
}

TEST_F(ProviderPages, DownloadAddressOpensTheLinkThenShowsTheMessage) {
  const std::string link = "https://dl.provider.example/tutorial.mp4";
  const std::string error =
      "无法下载，原因：网速原因或下载站出问题，请联系客服说明索要视频教程或稍后再下载！";
  struct Case {
    std::string page, title, text, opened;
  };
  const Case cases[] = {
      {"地址【" + link + "】[视频教程下载中，请稍候！]", "下载提示：", "视频教程下载中，请稍候！", link},
      {"【" + link + "】", "下载提示：", "", link},
      {"【】[视频教程下载中]", "下载地址出错了", error, ""},
      {"", "下载地址出错了", error, ""},
      {"【file:///C:/Windows/notepad.exe】[x]", "下载地址出错了", error, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Pages t;
    const Pages::MenuRun run = t.RunMenuWithPage(t.urls.tutorialPage, c.page, kActDownloadAddress);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].title, c.title);
    EXPECT_EQ(run.boxes[0].text, c.text);
    EXPECT_EQ(run.boxes[0].style, kPlain);
    EXPECT_EQ(run.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    if (!c.opened.empty()) {
      // No box existed when the link opened, the reverse of the version check's order.
      EXPECT_EQ(run.boxesAtOpen, 0u) << "the link opens before the notice";
    }
    EXPECT_EQ(t.TimeoutOf(t.urls.tutorialPage), 3000);
  }
}

// ---- the web panels --------------------------------------------------------

struct PanelCase {
  std::string name;
  std::string page;   // switch page text; "" = refused
  bool silent = false;
  bool shown;
};

// A function-local static shared by both panel tests and built once. Only a page naming a version
// between the brackets shows a panel.
const std::vector<PanelCase>& PanelCases() {
  static const std::vector<PanelCase> cases = {
      {"latest version named", "【7.8】[http://dl.provider.example/x.zip]", false, true},
      {"no version", "【】[http://dl.provider.example/x.zip]", false, false},
      {"no markers", "<html>maintenance</html>", false, false},
      {"only spaces", " \r\n\t ", false, false},
      {"refused", "", false, false},
      {"time-out", "", true, false},
  };
  return cases;
}

TEST_F(ProviderPages, NoticePanelShowsTheNoticePageOrGivesWayToTheContactLabel) {
  for (const PanelCase& c : PanelCases()) {
    SCOPED_TRACE(c.name);
    Pages t;
    // The notice panel is decided at start, so the switch page must be set up before Start.
    if (c.silent) t.world.http.Silent(t.urls.switchPage);
    if (!c.page.empty()) t.Serve(t.urls.switchPage, c.page);
    t.Start();
    Form& d = t.W();
    EXPECT_EQ(d.Visible(kWebPanel), c.shown);
    EXPECT_EQ(d.Text(kWebPanel), c.shown ? t.urls.noticePage : "");
    // The contact label stays visible in every case, whether the panel shows or not.
    EXPECT_TRUE(d.Visible("标签1"));
    EXPECT_EQ(t.RequestsOf(t.urls.switchPage), 1);
    EXPECT_EQ(t.TimeoutOf(t.urls.switchPage), 2000);
  }
}

TEST_F(ProviderPages, TopUpWindowFromBothMenuItemsDecidesItsPanelAtEachCreation) {
  for (const PanelCase& c : PanelCases()) {
    SCOPED_TRACE(c.name);
    Pages t;
    t.Start();
    // Here the page is set up after Start, so the start's request was refused. The request made
    // when the window opens then decides the panel, as the count of 2 shows.
    if (c.silent) t.world.http.Silent(t.urls.switchPage);
    if (!c.page.empty()) t.Serve(t.urls.switchPage, c.page);
    t.world.Menu(kWin, kActTopUp);
    t.world.Run(3000);
    Form& top = t.world.W("TopUpWindow");
    EXPECT_TRUE(top.WindowVisible());
    EXPECT_EQ(top.Visible(kWebPanel), c.shown);
    EXPECT_EQ(top.Text(kWebPanel), c.shown ? t.urls.topUpPage : "");
    EXPECT_EQ(t.RequestsOf(t.urls.switchPage), 2) << "one for the notice panel, one for the top-up page";
  }
  // Closed and opened again from the other menu: asked again.
  Serve(urls.switchPage, "【7.8】");
  Start();
  world.Menu(kWin, kActTopUp);
  world.Run(3000);
  world.Close("TopUpWindow");
  world.Run(0);
  world.http.Down(urls.switchPage);
  world.Menu(kWin, kActTopUp);  // "自助开通续费" runs the same action
  world.Run(3000);
  EXPECT_FALSE(world.W("TopUpWindow").Visible(kWebPanel));
  // Three requests in all: the start, then one for each creation of the top-up window.
  EXPECT_EQ(RequestsOf(urls.switchPage), 3);
}

// The worker asks the page while the window opens: a page that answers late
// still decides the window's panel, even after the window was closed.
TEST_F(ProviderPages, ATopUpWindowClosedBeforeThePageAnswersIsLeftAlone) {
  Start();
  // The answer comes 1500 ms after the menu, long after the window is closed at 100 ms. Afterwards
  // the window stays gone and the main window is still shown.
  Serve(urls.switchPage, "【7.8】", 1500);
  world.Menu(kWin, kActTopUp);
  world.Run(100);
  world.Close("TopUpWindow");
  world.Run(3000);
  EXPECT_EQ(world.app.forms.Find("TopUpWindow"), nullptr);
  EXPECT_TRUE(world.W(kWin).WindowVisible());
}

}  // namespace
}  // namespace rv
