// The sandbox provider's server and speed lists over real HTTP (libcurl):
// what it serves, its scripted failures, and the program's load against it.
#include <gtest/gtest.h>

#include <chrono>

#include "dynamic/server_list_text.h"
#include "iplookup/http_client.h"
#include "platform/codepage.h"
#include "platform/posix/http_curl.h"
#include "sandbox/provider.h"
#include "support/world.h"

namespace rv {
namespace {

using sandbox::ListEndpoint;

// The window and list control the program fills from the provider's lists; Loaded waits on this
// list's row count.
constexpr const char* kWin = "DynamicLineWindow";
constexpr const char* kList1 = "超级列表框_线路超级列表1";

// Each test starts its own provider and reaches it only through Url, Fetch and Run.
class ListSiteTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(provider.Start(0)); }
  std::string Url(ListEndpoint e) { return provider.lists().Url(e); }
  // Fetch returns raw bytes; callers decode the server list as UTF-8 and the speed list as GBK.
  std::string Fetch(ListEndpoint e, int timeoutSeconds = 3) { return FetchUrl(&curl, Url(e), timeoutSeconds); }
  std::string Run(const std::string& line) { return provider.RunCommand(line); }

  sandbox::Provider provider;
  CurlHttp curl;
};

TEST_F(ListSiteTest, GeneratedCitiesWithMaintenanceSpellingsAndTheirSpeeds) {
  // With nine cities and maintenance 3, the statuses at indexes 2, 5 and 8 carry three spellings;
  // UnderMaintenance accepts " 0 " but not "00".
  ASSERT_EQ(Run("cities 9 maintenance 3"), "ok");
  const std::vector<ServerEntry> entries = ParseServerList(PageTextFromUtf8(Fetch(ListEndpoint::ServerList)));
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0].name, "浙江动态1");
  EXPECT_EQ(entries[0].address, "c1.sandbox");
  EXPECT_EQ(entries[2].status, "0");
  EXPECT_EQ(entries[5].status, " 0 ");
  EXPECT_EQ(entries[8].status, "00");
  EXPECT_TRUE(UnderMaintenance(entries[5].status));
  EXPECT_FALSE(UnderMaintenance(entries[8].status));
  const SpeedIndex speeds(PageTextFromGbk(Fetch(ListEndpoint::SpeedList)));
  EXPECT_EQ(speeds.size(), 9u);
  ASSERT_NE(speeds.Find("河南动态2"), nullptr);
  EXPECT_EQ(*speeds.Find("河南动态2"), "24M");
}

TEST_F(ListSiteTest, CitiesOfOnesOwnAndBadCommands) {
  // no-cities clears the generated cities, so the list holds only the two added here.
  EXPECT_EQ(Run("no-cities"), "ok");
  EXPECT_EQ(Run("city 测试城 _0_ t.vpn 5M"), "ok");
  EXPECT_EQ(Run("city 无速城 1 n.vpn"), "ok");
  // The status "_0_" comes out as " 0 ", and 无速城, given no speed, is left out of the speed list,
  // so the speed page has one CRLF-ended line.
  EXPECT_EQ(PageTextFromUtf8(Fetch(ListEndpoint::ServerList)),
            R"([{"name":"测试城","status":" 0 ","address":"t.vpn"},{"name":"无速城","status":"1","address":"n.vpn"}])");
  EXPECT_EQ(PageTextFromGbk(Fetch(ListEndpoint::SpeedList)), "【测试城】[5M]\r\n");
  // Bad commands answer with text starting "error": a negative count, a city with only a name, and
  // an unknown mode.
  EXPECT_EQ(Run("cities -1").rfind("error", 0), 0u);
  EXPECT_EQ(Run("city onlyname").rfind("error", 0), 0u);
  EXPECT_EQ(Run("mode serverlist sideways").rfind("error", 0), 0u);
  // The list site's command handling still passes page-a modes on to the echo sites.
  EXPECT_EQ(Run("mode page-a normal"), "ok");  // the echo sites' modes still go to them
}

TEST_F(ListSiteTest, ModesAndDown) {
  Run("mode serverlist errorpage");
  const std::string page = Fetch(ListEndpoint::ServerList);
  EXPECT_FALSE(page.empty());
  // An error page has a body but no "name" key, so it cannot pass for a server list.
  EXPECT_EQ(page.find("name"), std::string::npos);
  Run("mode speedlist empty");
  EXPECT_EQ(Fetch(ListEndpoint::SpeedList), "");

  Run("mode serverlist slow 2500");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Fetch(ListEndpoint::ServerList, 1), "");  // past a 1 s time-out
  // The server holds its answer 2500 ms; finishing under 2400 ms shows the client gave up at its
  // own 1 s time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2400));

  Run("mode serverlist normal");
  EXPECT_EQ(Run("mode lists down"), "ok");
  EXPECT_EQ(Fetch(ListEndpoint::ServerList), "");
  EXPECT_EQ(Run("mode lists up"), "ok");
  EXPECT_NE(Fetch(ListEndpoint::ServerList).find("\"name\""), std::string::npos);
  // Three server-list requests arrived (error page, slow, after up) and one speed-list request;
  // the fetch while down was refused.
  EXPECT_EQ(Run("list-requests"), "serverlist 3\nspeedlist 1\nend");  // the refused one never arrived
}

TEST_F(ListSiteTest, ScenarioFileMixesListAndVpnLines) {
  std::string error;
  // Account and server lines sit beside city and mode lines in one file, and text after # is
  // ignored.
  EXPECT_TRUE(provider.LoadScenario("account a b\ncities 4 # four\nmode speedlist empty\nserver * accept\n", &error))
      << error;
  EXPECT_EQ(provider.lists().Cities().size(), 4u);
  EXPECT_FALSE(provider.LoadScenario("cities 2\n\ncities x\n", &error));
  EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
  EXPECT_FALSE(provider.LoadScenario("cities 2\nbogus\n", &error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

// Lists' lines are read as the VPN service's are: a byte order mark in
// front, and old Mac line ends, take nothing from them.
TEST_F(ListSiteTest, ScenarioFileLinesEndAsEditorsWriteThem) {
  std::string error;
  EXPECT_TRUE(provider.LoadScenario("\xEF\xBB\xBF" "cities 3\raccount a b\rmode speedlist empty\r", &error))
      << error;
  EXPECT_EQ(provider.lists().Cities().size(), 3u);
  EXPECT_FALSE(provider.LoadScenario("cities 2\r\n\rcities x\r\n", &error));
  EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
}

// The program's load over real HTTP against the site.
class ProgramAgainstListSite : public ListSiteTest {
 protected:
  void SetUp() override {
    ListSiteTest::SetUp();
    // The program's HTTP goes through libcurl to this provider's list URLs, and rovantalist.ini
    // holds one city in GBK as the local list the program can fall back to.
    w.provisionServerList = false;
    w.app.platform.http = &curl;
    w.app.config.provider.serverList = Url(ListEndpoint::ServerList);
    w.app.config.provider.speedList = Url(ListEndpoint::SpeedList);
    ASSERT_TRUE(w.files->WriteWhole(w.programDir + "/rovantalist.ini",
                                    Utf8ToGbkBytes(R"([{"name":"本地城","status":"1","address":"l.vpn"}])")));
  }
  std::vector<std::vector<std::string>> Loaded() {
    w.Start(Edition::Dynamic);
    // A list that never fills is recorded as a failure after 20000, but the rows are still
    // returned so the caller's size check reports it too.
    EXPECT_TRUE(w.RunUntil([&] { return w.W(kWin).RowCount(kList1) > 0; }, 20000));
    return w.W(kWin).Rows(kList1);
  }
  test::World w;
};

TEST_F(ProgramAgainstListSite, RowsAndSpeedsFromTheProvider) {
  Run("cities 50 maintenance 10");
  const auto rows = Loaded();
  ASSERT_EQ(rows.size(), 50u);
  // With 50 cities and maintenance 10, the tenth row is shown as under maintenance with status
  // "0", its address and its speed from the speed list.
  EXPECT_EQ(rows[9], (std::vector<std::string>{"安徽动态10", "维护中", "0", "c10.sandbox", "80M"}));
  EXPECT_EQ(rows[29][1], "正常运行");  // "00"
  // The program fetches the speed list once for the whole load.
  EXPECT_EQ(provider.lists().Requests(ListEndpoint::SpeedList), 1);
}

struct DownCase {
  const char* command;
};

class ProgramFallsBack : public ProgramAgainstListSite, public testing::WithParamInterface<DownCase> {};

// Each case makes the server list unusable, and the program must then show only the one city from
// rovantalist.ini.
TEST_P(ProgramFallsBack, ToRovantalistIni) {
  Run(GetParam().command);
  const auto rows = Loaded();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "本地城");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFallsBack,
                         testing::Values(DownCase{"mode serverlist errorpage"}, DownCase{"mode serverlist empty"},
                                         DownCase{"mode serverlist slow 4000"}, DownCase{"mode lists down"}));

}  // namespace
}  // namespace rv
