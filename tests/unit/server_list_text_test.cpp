/*
 * These tests turn server-list text into table rows and read per-city speeds from a second text.
 * ParseServerList reads the array by exact markers such as "name":" rather than as general JSON.
 * ServerRow turns each entry into five cells: name, a status label, the raw status, the address,
 * and a last cell that is the same text in every case here. SpeedIndex reads CR LF separated lines
 * of a city in 【】 followed by a speed in [], and Find returns a pointer to the speed or null.
 */
#include "dynamic/server_list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv {
namespace {

using Cells = std::vector<std::string>;

// Runs the parse and maps each entry through ServerRow, so a case can state the exact cells the
// table shows.
std::vector<Cells> RowsOf(const std::string& text) {
  std::vector<Cells> rows;
  for (const ServerEntry& e : ParseServerList(text)) rows.push_back(ServerRow(e));
  return rows;
}

// One table case: a label for failure output, the input text, and the expected rows in order.
struct ListCase {
  const char* what;
  std::string text;
  std::vector<Cells> rows;
};

class ServerListText : public testing::TestWithParam<ListCase> {};

TEST_P(ServerListText, Rows) { EXPECT_EQ(RowsOf(GetParam().text), GetParam().rows); }

// The maintenance label appears only for a status that is "0" once trimmed ("0" or " 0 "). "00",
// "1" and a missing status all get the running label. Test names come from the index because gtest
// parameter names must be ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListText,
    testing::Values(
        ListCase{"compact array, order kept",
                 R"([{"name":"杭州","status":"1","address":"hz.vpn"},{"name":"洛阳","status":"1","address":"ly.vpn"}])",
                 {{"杭州", "正常运行", "1", "hz.vpn", "高速动态"}, {"洛阳", "正常运行", "1", "ly.vpn", "高速动态"}}},
        ListCase{"a space after the name's colon gives no row",
                 R"([{"name": "杭州","status":"1","address":"hz.vpn"}])", {}},
        ListCase{"status 0 with spaces: under maintenance, spaces kept",
                 R"([{"name":"北京","status":" 0 ","address":"bj.vpn"}])",
                 {{"北京", "维护中", " 0 ", "bj.vpn", "高速动态"}}},
        ListCase{"status 00 runs", R"([{"name":"北京","status":"00","address":"bj.vpn"}])",
                 {{"北京", "正常运行", "00", "bj.vpn", "高速动态"}}},
        ListCase{"status 0 under maintenance", R"([{"name":"北京","status":"0","address":"bj.vpn"}])",
                 {{"北京", "维护中", "0", "bj.vpn", "高速动态"}}},
        ListCase{"missing status and address markers give empty values",
                 R"([{"name":"郑州","state":"1","addr":"zz.vpn"}])", {{"郑州", "正常运行", "", "", "高速动态"}}},
        ListCase{"pieces without a name, with an empty name, or blank are skipped",
                 R"([{"status":"1","address":"a.vpn"},{"name":"","status":"1","address":"b.vpn"},   },{"name":"上海","status":"1","address":"sh.vpn"}])",
                 {{"上海", "正常运行", "1", "sh.vpn", "高速动态"}}},
        ListCase{"a value runs to the next double quote", R"([{"name":"西安,"status":"1","address":"xa.vpn"}])",
                 {{"西安,", "正常运行", "1", "xa.vpn", "高速动态"}}},
        ListCase{"name unterminated", R"([{"name":"西安)", {}},
        ListCase{"empty text", "", {}},
        ListCase{"line breaks between objects",
                 "[\r\n{\"name\":\"天津\",\"status\":\"1\",\"address\":\"tj.vpn\"},\r\n"
                 "{\"name\":\"重庆\",\"status\":\"0\",\"address\":\"cq.vpn\"}\r\n]",
                 {{"天津", "正常运行", "1", "tj.vpn", "高速动态"}, {"重庆", "维护中", "0", "cq.vpn", "高速动态"}}}),
    [](const testing::TestParamInfo<ListCase>& info) { return "case" + std::to_string(info.index); });

// The later "[20M]" line for 郑州 is taken, because a skipped line without a speed does not claim
// the city.
TEST(SpeedIndex, FirstLineOfACityWinsAndOddLinesAreIgnored) {
  const SpeedIndex speeds(
      "【杭州】[100M]\r\n"
      "  【洛阳】[50M]  \r\n"   // trimmed
      "【杭州】[1M]\r\n"        // a city twice: the first line holds
      "【郑州】 no speed\r\n"   // no speed: ignored
      "no city [9M]\r\n"
      "\r\n"
      "【南京】[]\r\n"          // an empty speed is a speed
      "【郑州】[20M]");
  // ASSERT stops the test here if the lookup fails, so the dereference below never touches null.
  ASSERT_NE(speeds.Find("杭州"), nullptr);
  EXPECT_EQ(*speeds.Find("杭州"), "100M");
  EXPECT_EQ(*speeds.Find("洛阳"), "50M");
  EXPECT_EQ(*speeds.Find("郑州"), "20M");
  EXPECT_EQ(*speeds.Find("南京"), "");
  EXPECT_EQ(speeds.Find("上海"), nullptr);
  EXPECT_EQ(speeds.Find("杭"), nullptr);  // names match exactly
}

TEST(SpeedIndex, LinesAreSeparatedByCrLf) {
  // Without CR LF the text is one line: its first city only.
  const SpeedIndex speeds("【甲】[1M]\n【乙】[2M]\n");
  EXPECT_EQ(*speeds.Find("甲"), "1M");
  EXPECT_EQ(speeds.Find("乙"), nullptr);
}

}  // namespace
}  // namespace rv
