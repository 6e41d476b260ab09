// The dynamic window's server list: where it comes from, the speeds, the
// search, what a selected or double-clicked row does, and loads that overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/world.h"

namespace rv {
namespace {

// Object name of the dynamic-line window; every form lookup in these tests goes through W() with
// this name.
constexpr const char* kWin = "DynamicLineWindow";
// Main list that each load refills; a row holds five columns, which the expectations below show as
// name, status text, status code, address and speed text.
constexpr const char* kList1 = "超级列表框_线路超级列表1";
// Search result list, which is shown only while the search box holds text after trimming.
constexpr const char* kList2 = "超级列表框_线路超级列表2";
constexpr const char* kSearchBox = "编辑框_搜索输入";
// Exact notice text expected when neither the download nor the local list file yields any rows.
constexpr const char* kMissingList =
    "您的本地缺少服务器地址rovantalist.ini文件，请联系软件上的客服索要最新的服务器地址rovantalist.ini文件并且放到本软件同目录下！";

using Rows = std::vector<std::vector<std::string>>;

struct City {
  std::string name, status, address;
};

// Builds a JSON array of name/status/address objects. A comma is added only once out holds more
// than the opening bracket, so one city gives [{...}] with no leading comma and none gives [].
// Values are inserted without escaping, so test data must hold no quotes or backslashes.
std::string ListJson(const std::vector<City>& cities) {
  std::string out = "[";
  for (const City& c : cities) {
    if (out.size() > 1) out += ",";
    out += R"({"name":")" + c.name + R"(","status":")" + c.status + R"(","address":")" + c.address + R"("})";
  }
  return out + "]";
}

// Status "1" shows as 正常运行 and "0" as 维护中, so the second city is the one under maintenance in
// every test below.
const std::vector<City> kProviderCities = {
    {"浙江杭州", "1", "hz.vpn"}, {"河南洛阳", "0", "ly.vpn"}, {"浙江温州", "1", "wz.vpn"}};
const std::vector<City> kLocalCities = {{"本地城市", "1", "local.vpn"}};

class ServerListTest : public testing::Test {
 protected:
  // Turned off so that the world does not provide a server list of its own; each test serves or
  // writes exactly the sources it needs.
  ServerListTest() { world.provisionServerList = false; }
  const std::string& ListUrl() { return world.app.config.provider.serverList; }
  const std::string& SpeedUrl() { return world.app.config.provider.speedList; }
  // delayMs holds the answer back in virtual time; against the 3000 ms list timeout, a delay of
  // 3000 already counts as too slow.
  void ServeList(const std::string& body, int64_t delayMs = 0) { world.http.Serve(ListUrl(), body, delayMs); }
  void WriteFile(const char* name, const std::string& utf8) {
    // The program reads its local files as GBK bytes, so the UTF-8 test text is converted before
    // it is written.
    ASSERT_TRUE(world.files->WriteWhole(world.programDir + "/" + name, Utf8ToGbkBytes(utf8)));
  }
  // Starts the dynamic edition and lets its first load finish.
  void StartAndLoad() {
    world.Start(Edition::Dynamic);
    // 6000 ms of virtual time covers a full load: up to 3000 ms for the list and 2000 ms for the
    // speed list.
    world.Run(6000);
  }
  Form& W() { return world.W(kWin); }
  Rows List(const char* list) { return W().Rows(list); }
  std::vector<std::string> Names(const char* list) {
    std::vector<std::string> names;
    // Column 0 of each row is the city name.
    for (const auto& row : List(list)) names.push_back(row.at(0));
    return names;
  }
  int Requests(const std::string& url) {
    int n = 0;
    // The comparison adds 0 or 1, so this counts only requests whose URL matches exactly.
    for (const auto& r : world.http.Requests()) n += r.url == url;
    return n;
  }
  test::World world;
};

TEST_F(ServerListTest, DownloadFillsListOneWithFiveColumns) {
  ServeList(ListJson(kProviderCities));
  WriteFile("rovantalist.ini", ListJson(kLocalCities));
  StartAndLoad();
  EXPECT_EQ(List(kList1), (Rows{{"浙江杭州", "正常运行", "1", "hz.vpn", "高速动态"},
                                {"河南洛阳", "维护中", "0", "ly.vpn", "高速动态"},
                                {"浙江温州", "正常运行", "1", "wz.vpn", "高速动态"}}));
  EXPECT_EQ(world.app.state.serverCount.load(), 3);
  EXPECT_TRUE(world.dialogs->Boxes().empty());
  EXPECT_FALSE(W().Visible(kList2));
  // The window's start also asks the provider's pages; the list's request is the first to the list site.
  auto requests = world.http.Requests();
  // Drops every request that is not to the list or speed URL, so other start-up traffic cannot
  // occupy index 0.
  std::erase_if(requests, [&](const auto& r) { return r.url != ListUrl() && r.url != SpeedUrl(); });
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].url, ListUrl());
  EXPECT_EQ(requests[0].timeoutMs, 3000);
}

// One way the download can be useless; serve configures the fake HTTP for the list URL.
struct FallbackCase {
  const char* what;
  void (*serve)(test::World&, const std::string& url);
};

class ServerListFallback : public ServerListTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(ServerListFallback, TakesTheLocalFile) {
  GetParam().serve(world, ListUrl());
  WriteFile("rovantalist.ini", ListJson(kLocalCities));
  StartAndLoad();
  EXPECT_EQ(Names(kList1), std::vector<std::string>{"本地城市"});
  EXPECT_EQ(world.app.state.serverCount.load(), 1);
  EXPECT_TRUE(world.dialogs->Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListFallback,
    testing::Values(
        FallbackCase{"down", [](test::World&, const std::string&) {}},
        FallbackCase{"error page without the text name",
                     [](test::World& w, const std::string& url) { w.http.Serve(url, "<html>404 Not Found</html>"); }},
        FallbackCase{"empty body", [](test::World& w, const std::string& url) { w.http.Serve(url, ""); }},
        FallbackCase{"slower than 3 s",
                     [](test::World& w, const std::string& url) { w.http.Serve(url, ListJson(kProviderCities), 3000); }},
        FallbackCase{"never answers", [](test::World& w, const std::string& url) { w.http.Silent(url); }}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ServerListTest, NeitherSourceGivesTheNoticeAndNoRows) {
  // The download is not a list and no local file is written, so both sources fail.
  ServeList("<html>busy</html>");
  StartAndLoad();
  const auto boxes = world.dialogs->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kMissingList);
  EXPECT_EQ(boxes[0].title, "友情提醒");
  EXPECT_EQ(boxes[0].style, 0x40u);  // information icon, OK
  EXPECT_TRUE(List(kList1).empty());
  EXPECT_EQ(world.app.state.serverCount.load(), 0);
  EXPECT_EQ(Requests(SpeedUrl()), 0);  // no rows, no speed list
}

TEST_F(ServerListTest, LocalFileIsGbkAndADownloadIsUtf8) {
  // Local text goes through WriteFile, which converts it to GBK, while downloads are served as
  // UTF-8. A correct name here shows that the two sources are decoded differently.
  WriteFile("rovantalist.ini", ListJson({{"广东深圳", "1", "sz.vpn"}}));
  StartAndLoad();
  EXPECT_EQ(Names(kList1), std::vector<std::string>{"广东深圳"});
}

TEST_F(ServerListTest, SpeedsFromTheSpeedListFetchedOncePerLoad) {
  ServeList(ListJson(kProviderCities));
  // Speed lines take the form 【city】[speed] and are served as GBK. 浙江杭州 has two lines, and the
  // first one, 100M, is the one used.
  world.http.Serve(SpeedUrl(), Utf8ToGbkBytes("【浙江杭州】[100M]\r\n【浙江杭州】[1M]\r\n【浙江温州】[20M]\r\n"));
  // The file is read only when the speed list is empty or down, so its 9M must not reach 河南洛阳 in
  // this test.
  WriteFile("rvspeed.ini", "【河南洛阳】[9M]\r\n");
  StartAndLoad();
  Rows rows = List(kList1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][4], "100M");      // the first line of a city
  EXPECT_EQ(rows[1][4], "高速动态");  // not in the downloaded list; the file is not read then
  EXPECT_EQ(rows[2][4], "20M");
  EXPECT_EQ(Requests(SpeedUrl()), 1);
  for (const auto& r : world.http.Requests()) {
    if (r.url == SpeedUrl()) {
      EXPECT_EQ(r.timeoutMs, 2000);
    }
  }

  world.Click(kWin, "按钮_刷新服务器列表");
  world.Run(6000);
  EXPECT_EQ(Requests(SpeedUrl()), 2);  // each load fetches it again
}

TEST_F(ServerListTest, SpeedsFromRvspeedIniWhenTheSpeedListIsEmptyOrDown) {
  ServeList(ListJson(kProviderCities));
  world.http.Serve(SpeedUrl(), "");
  WriteFile("rvspeed.ini", "【河南洛阳】[9M]\r\n");
  StartAndLoad();
  // Row 1 is 河南洛阳 and takes 9M from rvspeed.ini. Cities missing from the file keep the default
  // text.
  EXPECT_EQ(List(kList1)[1][4], "9M");
  EXPECT_EQ(List(kList1)[0][4], "高速动态");
}

TEST_F(ServerListTest, NoSpeedSourceLeavesTheDefaultText) {
  ServeList(ListJson(kProviderCities));
  StartAndLoad();
  for (const auto& row : List(kList1)) EXPECT_EQ(row[4], "高速动态");
  // The speed list is still requested once, even though nothing serves it.
  EXPECT_EQ(Requests(SpeedUrl()), 1);
}

TEST_F(ServerListTest, SearchShowsListTwoAndAnEmptyBoxShowsListOne) {
  ServeList(ListJson(kProviderCities));
  StartAndLoad();
  // The surrounding spaces are trimmed, so " 浙江 " matches the two names that contain 浙江 and leaves
  // out 河南洛阳.
  world.Type(kWin, kSearchBox, " 浙江 ");
  // Typing alone runs the search; 10 ms lets the search finish.
  world.Run(10);
  EXPECT_TRUE(W().Visible(kList2));
  EXPECT_EQ(List(kList2), (Rows{{"浙江杭州", "正常运行", "1", "hz.vpn", "高速动态"},
                                {"浙江温州", "正常运行", "1", "wz.vpn", "高速动态"}}));
  EXPECT_EQ(world.app.state.searchMatchCount.load(), 2);

  world.Type(kWin, kSearchBox, "江苏");
  world.Run(10);
  EXPECT_TRUE(W().Visible(kList2));
  EXPECT_TRUE(List(kList2).empty());
  EXPECT_EQ(world.app.state.searchMatchCount.load(), 0);

  world.Type(kWin, kSearchBox, "洛阳");
  world.Click(kWin, "按钮_搜索");  // the button searches on a worker
  world.Run(10);
  EXPECT_EQ(Names(kList2), std::vector<std::string>{"河南洛阳"});
  EXPECT_EQ(world.app.state.searchMatchCount.load(), 1);

  world.Type(kWin, kSearchBox, "");
  world.Run(10);
  EXPECT_FALSE(W().Visible(kList2));
  EXPECT_EQ(world.app.state.searchMatchCount.load(), 0);
  // Emptying the box hides list 2 and zeroes the count, but the rows stay in list 2.
  EXPECT_EQ(Names(kList2), std::vector<std::string>{"河南洛阳"});  // kept until the next search

  world.Click(kWin, "按钮_刷新服务器列表");  // a reload leaves list 2 alone
  world.Run(6000);
  EXPECT_EQ(Names(kList2), std::vector<std::string>{"河南洛阳"});
}

TEST_F(ServerListTest, SelectingARowSetsTheServer) {
  ServeList(ListJson(kProviderCities));
  StartAndLoad();
  // Index 2 is 浙江温州, so the server becomes its address, wz.vpn.
  world.SelectRow(kWin, kList1, 2);
  world.Run(10);
  EXPECT_EQ(world.app.state.dynamicServer.Get(), "wz.vpn");
  EXPECT_TRUE(world.dialogs->Boxes().empty());

  // Row -1 means no selection, which clears the server to an empty string.
  world.SelectRow(kWin, kList1, -1);
  world.Run(10);
  EXPECT_EQ(world.app.state.dynamicServer.Get(), "");

  // While the search list is shown, its row counts.
  world.Type(kWin, kSearchBox, "温州");
  // The only match is 浙江温州, so row 0 of list 2 gives wz.vpn even though row 0 of list 1 is 浙江杭州.
  world.SelectRow(kWin, kList2, 0);
  world.Run(10);
  EXPECT_EQ(world.app.state.dynamicServer.Get(), "wz.vpn");
}

TEST_F(ServerListTest, MaintenanceRowWarnsAndStaysSelected) {
  ServeList(ListJson(kProviderCities));
  StartAndLoad();
  // Row 1 has status 0. Selecting it still takes its address and keeps the row selected, and it
  // also raises the warning box.
  world.SelectRow(kWin, kList1, 1);
  world.Run(10);
  const auto boxes = world.dialogs->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "请换城市");
  EXPECT_EQ(boxes[0].text, "此城市 维护中 ，有99.8%可能连接不上，请先换用其它城市再使用，谢谢谅解！");
  EXPECT_EQ(world.app.state.dynamicServer.Get(), "ly.vpn");
  EXPECT_EQ(W().CurrentRow(kList1), 1);
}

TEST_F(ServerListTest, DoubleClickConnectsOnlyWhileTheConnectButtonIsEnabled) {
  ServeList(ListJson(kProviderCities));
  int connects = 0;
  std::string server;
  StartAndLoad();
  // In place of the dynamic connect the wiring plugged in.
  world.app.hooks.dynamicConnect = [&](App& app) {
    ++connects;
    server = app.state.dynamicServer.Get();
  };
  world.SelectRow(kWin, kList1, 0);
  // The row is selected first, so the server is hz.vpn by the time the double click connects.
  world.DoubleClickRow(kWin, kList1, 0);
  world.Run(10);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(server, "hz.vpn");

  // With the connect button disabled, the double click on row 2 does not connect, and the count
  // stays at 1.
  W().SetEnabled("按钮_连接", false);
  world.DoubleClickRow(kWin, kList1, 2);
  world.Run(10);
  EXPECT_EQ(connects, 1);
}

TEST_F(ServerListTest, LoadStartsAfterTheSettingsAndSelectsNothing) {
  ServeList(ListJson(kProviderCities));
  int listRequestsAtSettings = -1;
  // Runs while the settings load. Recording the list request count here proves the list is fetched
  // only after the settings have been read.
  world.app.hooks.settingsLoad = [&](App& app) {
    listRequestsAtSettings = Requests(ListUrl());
    app.state.dynamicServer.Set("saved.vpn");
  };
  StartAndLoad();
  EXPECT_EQ(listRequestsAtSettings, 0);
  EXPECT_EQ(Requests(ListUrl()), 1);
  EXPECT_EQ(world.app.state.dynamicServer.Get(), "saved.vpn");
  // The load neither selects a row nor overwrites the server that the settings set.
  EXPECT_EQ(W().CurrentRow(kList1), -1);
  EXPECT_EQ(world.app.state.serverCount.load(), 3);
}

TEST_F(ServerListTest, ReloadDuringALoadShowsOnlyTheNewerLoadsRows) {
  // The first load waits 2.5 s for its list; a reload 0.5 s in gets another at once.
  ServeList(ListJson(kProviderCities), 2500);
  world.Start(Edition::Dynamic);
  world.Run(500);
  ServeList(ListJson({{"新城", "1", "new.vpn"}}));
  world.Click(kWin, "按钮_刷新服务器列表");
  world.Run(500);
  // At 1000 ms the first load's list, delayed 2500 ms, has not arrived yet, so only the reload's
  // single row is shown.
  EXPECT_EQ(Names(kList1), std::vector<std::string>{"新城"});
  world.Run(6000);  // the older load's list arrives and is dropped
  EXPECT_EQ(Names(kList1), std::vector<std::string>{"新城"});
  EXPECT_EQ(world.app.state.serverCount.load(), 1);
}

TEST_F(ServerListTest, OlderLoadFinishingFirstShowsNothing) {
  ServeList(ListJson(kProviderCities));
  world.Start(Edition::Dynamic);
  // Run(0) lets the first load send its request before the list is served again with a delay.
  world.Run(0);
  // The reload's list comes late; meanwhile the first load has its rows but is superseded.
  ServeList(ListJson({{"新城", "1", "new.vpn"}}), 2000);
  world.Click(kWin, "按钮_刷新服务器列表");
  world.Run(1000);
  // The first load already had its rows but was superseded by the reload, so the list stays empty
  // until the reload's answer arrives at 2000 ms.
  EXPECT_TRUE(List(kList1).empty());
  EXPECT_EQ(world.app.state.serverCount.load(), 0);
  world.Run(6000);
  EXPECT_EQ(Names(kList1), std::vector<std::string>{"新城"});
  // The empty stretch in between raises no missing-list notice.
  EXPECT_TRUE(world.dialogs->Boxes().empty());
}

}  // namespace
}  // namespace rv
