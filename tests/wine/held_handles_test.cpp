// The handles the real program holds, counted before and after N runs of
// each part of its Windows code: windows opened and closed with their
// controls, pictures, fonts and brushes; the tray icon; the tray menu and
// the menu bar; the skin library's hook and brushes; the web panels with
// the browser control; the address queries through WinHttp. Wine answers 0
// when asked for a process's GDI and USER objects, so the program counts
// its own owners (ROVANTA_TEST_HELD_HANDLES=1, driver command held-handles).
// Each part runs once before the first count: what it makes once and keeps
// (a brush per colour, the tray icon) is in the count before.
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "sandbox/ip_echo.h"
#include "sandbox/provider.h"
#include "wine/sandbox_program.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

using Counts = std::map<std::string, long>;

// "brush 3 -> 4, window 30 -> 31": what differs; empty when nothing does.
std::string Growth(const Counts& before, const Counts& after) {
  std::string out;
  for (const auto& [kind, n] : after) {
    auto it = before.find(kind);
    const long was = it == before.end() ? 0 : it->second;
    if (n != was) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(was) + " -> " + std::to_string(n);
  }
  return out;
}

class HeldHandles : public WineSession {
 protected:
  void Start(const std::string& edition, const std::string& window, EnvVars env = {}, const ProgramFiles& files = {}) {
    env["ROVANTA_TEST_HELD_HANDLES"] = "1";
    StartProgram(edition, env, files);
    ASSERT_TRUE(WaitWindow(window).ok);
    main_ = window;
    // The program takes the tests' requests once its start-up has run.
    ASSERT_TRUE(Until([&] { return Call("held-handles").ok; }, 30000)) << "the program answers no held-handles";
  }

  void Select(const std::string& window) { ASSERT_TRUE(Call("find-window " + window).ok) << window; }

  void Close(const std::string& window) {
    Select(window);
    ASSERT_TRUE(Call("close").ok) << window;
    ASSERT_TRUE(Call("wait-gone " + window + " 10000").ok) << window;
  }

  Counts Held() {
    DriverReply window = Call("find-window " + main_);
    EXPECT_TRUE(window.ok) << main_ << ": " << window.error;
    DriverReply r = Call("held-handles");
    EXPECT_TRUE(r.ok) << r.error;
    Counts counts;
    for (const std::string& line : r.lines)
      if (size_t eq = line.find('='); eq != std::string::npos)
        counts[line.substr(0, eq)] = std::atol(line.c_str() + eq + 1);
    return counts;
  }

  // The counts once two readings half a second apart agree (a window paints
  // its coloured controls, making their brushes, some time after it shows).
  Counts Settled() {
    Counts last = Held();
    for (int waited = 0; waited < 10000; waited += 500) {
      Call("sleep 500");
      Counts now = Held();
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }

  // Runs `operation` once, counts, runs it `times` times more and expects the
  // same counts again (within 10 s: a worker may still be letting go).
  void ExpectNoGrowth(const std::string& what, int times, const std::function<void()>& operation) {
    operation();
    if (HasFatalFailure()) return;
    const Counts before = Settled();
    ASSERT_GT(before.at("window"), 0) << "the program counts no windows of its own";
    for (int i = 0; i < times; ++i) {
      operation();
      if (HasFatalFailure()) return;
    }
    Counts after = Held();
    for (int waited = 0; waited < 10000 && after != before; waited += 250) {
      Call("sleep 250");
      after = Held();
    }
    EXPECT_EQ(Growth(before, after), "") << what << ", " << times << " times";
  }

  bool Visible(const std::string& window) {
    DriverReply r = Call("find-window " + window);
    return r.ok && r.Value("visible") == "1";
  }

  // Polls `done` every 100 ms for up to `ms`.
  bool Until(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (done()) return true;
      Call("sleep 100");
    }
    return done();
  }

  std::string main_;
  sandbox::Provider provider_;  // for the tests that need it; it outlives the program
};

// Each run opens the dial-error help window (modal), the picture window from
// it, swaps the picture for another, and closes both.
TEST_F(HeldHandles, HelpWindowsAndTheirPicturesOpenedAndClosed) {
  Start("static", "StaticLineWindow");
  const Counts idle = Settled();
  EXPECT_EQ(idle.at("skin-user"), 1) << "the skin library's creation hook";
  EXPECT_GT(idle.at("skin-gdi"), 0) << "the skin library's brushes";
  EXPECT_GE(idle.at("font"), 1) << "the controls' font";
  bool counted = false;
  ExpectNoGrowth("help and picture windows", 5, [&] {
    Select(main_);
    ASSERT_TRUE(Call("click 按钮_拨号问题汇总").ok);
    ASSERT_TRUE(WaitWindow("DialErrorHelpWindow").ok);
    ASSERT_TRUE(Call("click 按钮_错误总代码").ok);
    ASSERT_TRUE(WaitWindow("StaticPictureHelpWindow").ok);
    if (!counted) {
      // The counts see what the windows hold: their picture and children.
      const Counts open = Held();
      EXPECT_EQ(open.at("bitmap"), idle.at("bitmap") + 1);
      EXPECT_GT(open.at("window"), idle.at("window") + 2);
      counted = true;
    }
    Select("DialErrorHelpWindow");
    ASSERT_TRUE(Call("click 按钮_苹果手机L2TP").ok);
    Close("StaticPictureHelpWindow");
    Close("DialErrorHelpWindow");
  });
}

TEST_F(HeldHandles, DynamicWindowTrayAndMenus) {
  Start("dynamic", "DynamicLineWindow");
  ExpectNoGrowth("advanced settings window", 10, [&] {
    Select(main_);
    ASSERT_TRUE(Call("click 按钮_高级设置").ok);
    ASSERT_TRUE(WaitWindow("AdvancedSettingsWindow").ok);
    Close("AdvancedSettingsWindow");
  });
  ExpectNoGrowth("menu bar dropped down", 10, [&] {
    Select(main_);
    // The keyboard drops the menu down in the active window; on a loaded
    // machine the window may not be active yet when the keys arrive.
    DriverReply menu;
    for (int attempt = 0; attempt < 3 && !menu.ok; ++attempt) {
      ASSERT_TRUE(Call("raise").ok);
      menu = Call("menu-open 0");
    }
    ASSERT_TRUE(menu.ok) << menu.error;
    ASSERT_TRUE(Call("menu-close").ok);
  });
  ExpectNoGrowth("minimised into the tray and brought back", 10, [&] {
    Select(main_);
    ASSERT_TRUE(Call("minimize").ok);
    ASSERT_TRUE(Until([&] { return !Visible(main_); })) << "not hidden into the tray";
    ASSERT_TRUE(Call("tray left-up").ok);
    ASSERT_TRUE(Until([&] { return Visible(main_); })) << "not brought back";
  });
  ExpectNoGrowth("tray menu popped up and dismissed", 10, [&] {
    Select(main_);
    ASSERT_TRUE(Call("tray right-up").ok);
    DriverReply popup = Call("wait-popup 10000");
    ASSERT_TRUE(popup.ok) << popup.error;
    ASSERT_TRUE(Call("popup-keys escape").ok);
    Select(main_);
    ASSERT_TRUE(Until([&] { return !Call("wait-popup 0").ok; })) << "the menu stays";
  });
}

// With the browser engine taken as present, the notice panel of the main
// window and the page of each top-up window hold a browser control (its
// object and its browser interface), once the provider's switch page says so.
TEST_F(HeldHandles, TopUpWindowsWithTheBrowserControl) {
  ASSERT_TRUE(provider_.Start(0));
  Start("dynamic", "DynamicLineWindow", {{"ROVANTA_TEST_WEB_ENGINE", "assume"}}, SandboxFiles(provider_));
  ASSERT_TRUE(Until([&] { return Held().at("com") == 2; })) << "no browser control in the notice panel";
  ExpectNoGrowth("top-up window with its web panel", 5, [&] {
    Select(main_);
    const long closed = Held().at("com");
    ASSERT_TRUE(Call("menu 菜 单/自助订购-即时到账").ok);
    ASSERT_TRUE(WaitWindow("TopUpWindow").ok);
    ASSERT_TRUE(Until([&] { return Held().at("com") == closed + 2; })) << "no browser control in the top-up window";
    Close("TopUpWindow");
  });
}

// Each query goes through WinHttp on a thread of its own and logs its line.
TEST_F(HeldHandles, AddressQueriesThroughWinHttp) {
  sandbox::IpEcho echo;
  ASSERT_TRUE(echo.Start());
  echo.SetAddress("1.2.3.4", "江西省");
  Start("static", "StaticLineWindow",
        {{"ROVANTA_TEST_IP_ECHO_PAGE_A", echo.PageAUrl()}, {"ROVANTA_TEST_IP_ECHO_SERVICE_B", echo.ServiceBUrl()}});
  auto lines = [&] {
    const std::string log = Call("get 编辑框_列表结果显示").Value("text");
    size_t n = 0;
    for (size_t at = 0; (at = log.find("当前IP：1.2.3.4", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  ExpectNoGrowth("address queries", 10, [&] {
    Select(main_);
    const size_t before = lines();
    ASSERT_TRUE(Call("click 按钮_查询当前ip").ok);
    ASSERT_TRUE(Until([&] { return lines() == before + 1; })) << "the query logged no line";
  });
}

}  // namespace
}  // namespace rv::wine
