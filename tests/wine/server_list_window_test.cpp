// The dynamic window's server list in the real program under Wine, in
// sandbox mode against the provider's list site in this process.
#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "core/controls.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

using ctl::kServerList1;
using ctl::kServerList2;

// Each test gets its own in-process provider. It is given "cities 12 maintenance 4" before it
// starts, so the list site serves that set from the first request.
class ServerListWindow : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    // Returns when the base fixture skipped or failed, so no provider is set up without a Wine
    // session.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(provider.RunCommand("cities 12 maintenance 4"), "ok");
    ASSERT_TRUE(provider.Start(0));
  }
  void Launch(ProgramFiles files = {}, const EnvVars& env = {}) {
    // The test's own files go alongside sandbox.ini and the key file.
    files.merge(SandboxFiles(provider));
    StartProgram("dynamic", env, files);
    ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  }
  // The rows of a list once it holds `count` of them (each row's cells joined by tabs).
  std::vector<std::string> RowsWhen(const char* list, size_t count) {
    std::vector<std::string> rows;
    // Polls for up to 200 × 100 ms = 20 s. The last rows are returned even when the count was
    // never reached, so the failing EXPECT shows what did arrive.
    for (int i = 0; i < 200; ++i) {
      rows = Call(std::string("rows ") + list).lines;
      if (rows.size() == count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return rows;
  }
  std::string Row(const sandbox::ListCity& c) {
    // Only status "0" or " 0 " means maintenance. The raw status goes escaped into the third
    // column: " 0 " gives "维护中", and "1" gives "正常运行".
    const std::string running = c.status == "0" || c.status == " 0 " ? "维护中" : "正常运行";
    return c.name + "\t" + running + "\t" + Escape(c.status) + "\t" + c.address + "\t" + c.speed;
  }
  sandbox::Provider provider;
};

TEST_F(ServerListWindow, FillsFromTheProviderSearchesAndWarnsOfMaintenance) {
  Launch();
  const auto cities = provider.lists().Cities();
  std::vector<std::string> want;
  for (const auto& c : cities) want.push_back(Row(c));
  EXPECT_EQ(RowsWhen(kServerList1, cities.size()), want);
  EXPECT_EQ(Call(std::string("columns ") + kServerList1).lines,
            (std::vector<std::string>{"动态城市名称\t100", "运行状态\t60", "status\t1", "服务器地址\t105", "宽带速度\t60"}));
  EXPECT_EQ(Call(std::string("get ") + kServerList2).Value("visible"), "0");
  // The speed list is fetched exactly once while the list fills.
  EXPECT_EQ(provider.lists().Requests(sandbox::ListEndpoint::SpeedList), 1);

  // A search shows list 2 over list 1 with the matching rows.
  ASSERT_TRUE(Call("set 编辑框_搜索输入 河南").ok);
  std::vector<std::string> henan;
  for (const auto& c : cities)
    if (c.name.find("河南") != std::string::npos) henan.push_back(Row(c));
  // The scenario has exactly one city whose name contains 河南, so list 2 must show just that row.
  ASSERT_EQ(henan.size(), 1u);
  EXPECT_EQ(RowsWhen(kServerList2, henan.size()), henan);
  EXPECT_EQ(Call(std::string("get ") + kServerList2).Value("visible"), "1");
  const std::string png = ArtifactDir() + "/DynamicLineWindow-search.png";
  EXPECT_TRUE(Call("screenshot " + WindowsPath(png)).ok);

  // Emptied, the box shows list 1 again; selecting a row under maintenance warns.
  ASSERT_TRUE(Call("set 编辑框_搜索输入").ok);
  // Waits up to 5 s for list 2 to hide after the box is emptied.
  for (int i = 0; i < 50 && Call(std::string("get ") + kServerList2).Value("visible") != "0"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Call(std::string("get ") + kServerList2).Value("visible"), "0");
  // No message box may appear, either before a selection or after selecting row 0, a running city.
  EXPECT_EQ(Call("notice 300 none").error, "no message box");
  ASSERT_TRUE(Call(std::string("select-row ") + kServerList1 + " 0").ok);
  EXPECT_EQ(Call("notice 300 none").error, "no message box");
  ASSERT_TRUE(Call(std::string("select-row ") + kServerList1 + " 3").ok);  // c4.sandbox, status "0"
  DriverReply notice = Call("notice 5000");
  ASSERT_TRUE(notice.ok) << notice.error;
  EXPECT_EQ(notice.Value("title"), "请换城市");
  EXPECT_EQ(notice.Value("text"), "此城市 维护中 ，有99.8%可能连接不上，请先换用其它城市再使用，谢谢谅解！");
  // The selection stays on the maintenance row after the warning.
  EXPECT_EQ(Call(std::string("get ") + kServerList1).Int("selected"), 3);
  EXPECT_TRUE(Call("screenshot " + WindowsPath(ArtifactDir() + "/DynamicLineWindow-selected.png")).ok);
}

// With the provider's lists down the program reads rovantalist.ini and
// rvspeed.ini (GBK) beside it, in a Chinese and in a Western locale.
TEST_F(ServerListWindow, ProviderDownTakesTheLocalFiles) {
  ASSERT_EQ(provider.RunCommand("mode lists down"), "ok");
  // Each locale starts a fresh program; program_.reset() at the end of the loop ends the previous
  // one before the next launch.
  for (const char* lang : {"zh_CN.UTF-8", "C.UTF-8"}) {
    SCOPED_TRACE(lang);
    // Both files are written as GBK. The padded status " 0 " must still count as maintenance.
    // rvspeed.ini gives 本地洛阳 88M, while 本地杭州, without a speed line, shows 高速动态.
    Launch({{"rovantalist.ini",
             Utf8ToGbkBytes(R"([{"name":"本地杭州","status":"1","address":"hz.local"},)"
                            R"({"name":"本地洛阳","status":" 0 ","address":"ly.local"}])")},
            {"rvspeed.ini", Utf8ToGbkBytes("【本地洛阳】[88M]\r\n")}},
           {{"LANG", lang}, {"LC_ALL", lang}});
    EXPECT_EQ(RowsWhen(kServerList1, 2), (std::vector<std::string>{"本地杭州\t正常运行\t1\thz.local\t高速动态",
                                                                   "本地洛阳\t维护中\t 0 \tly.local\t88M"}));
    EXPECT_EQ(Call("notice 300 none").error, "no message box");
    if (std::string(lang) == "zh_CN.UTF-8") {
      EXPECT_TRUE(Call("screenshot " + WindowsPath(ArtifactDir() + "/DynamicLineWindow-local-list.png")).ok);
    }
    program_.reset();
  }
}

TEST_F(ServerListWindow, NoListAnywhereGivesTheNotice) {
  // The list site answers with an error page and rovantalist.ini is empty, so there is no list
  // source at all.
  ASSERT_EQ(provider.RunCommand("mode serverlist errorpage"), "ok");
  Launch({{"rovantalist.ini", ""}});
  DriverReply notice = Call("notice 15000 none");
  ASSERT_TRUE(notice.ok) << notice.error;
  EXPECT_EQ(notice.Value("title"), "友情提醒");
  EXPECT_EQ(notice.Value("text"),
            "您的本地缺少服务器地址rovantalist.ini文件，请联系软件上的客服索要最新的服务器地址rovantalist.ini文件并且放到本软件同目录下！");
  // After the notice is dismissed, the window must still be there and list 1 must stay empty.
  EXPECT_TRUE(Call("select-notice 1000").ok);
  EXPECT_TRUE(Call("screenshot " + WindowsPath(ArtifactDir() + "/DynamicLineWindow-no-list.png")).ok);
  ASSERT_TRUE(WaitWindow("DynamicLineWindow").ok);
  ASSERT_TRUE(Call("notice 1000").ok);
  EXPECT_TRUE(Call(std::string("rows ") + kServerList1).lines.empty());
}

}  // namespace
}  // namespace rv::wine
