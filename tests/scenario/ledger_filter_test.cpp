// The duplicate filter with the address ledger: an address an earlier run
// used is a repeat (or not) as rovanta-control.ini's [Ledger] says, every
// verdict becomes a row, and GiveUpAfter stops the line's rotating.
#include <gtest/gtest.h>

#include "control/control_file.h"
#include "control/ledger_start.h"
#include "support/dynamic_line.h"
#include "support/file_bytes.h"

namespace rv {
namespace {

using test::DynamicLine;

constexpr const char* kRepeatText = "本次IP：60.1.1.1为重复IP，正在为您断开，重新连接获取新IP...";

// A line whose program folder holds `controlFile` and a ledger in which an
// earlier run used 60.1.1.1 an hour ago; the ledger started as at start-up.
struct LineWithLedger {
  explicit LineWithLedger(const std::string& controlFile) {
    const LocalTime now = line.world.app.rt().LocalNow();
    LedgerRow old;
    old.time = now;
    old.time.hour = now.hour > 0 ? now.hour - 1 : 0;
    old.edition = "dynamic";
    old.protocol = "PPTP";
    old.address = "60.1.1.1";
    old.region = "浙江";
    test::WriteFileBytes(Path(kControlFileName), controlFile);
    test::WriteFileBytes(Path(kLedgerFileName),
                         "\xEF\xBB\xBF" + std::string(kLedgerHeader) + "\r\n" + LedgerText(old));
    start = StartLedger(line.world.app);
    line.world.app.state.dynamicServer.Set("10.20.0.7");
    line.Tick("选择框_启动过滤重复ip");
  }
  static std::string LedgerText(const LedgerRow& row) { return rv::LedgerLine(row); }
  std::string Path(const char* name) { return line.world.programDir + "/" + name; }
  // The rows after the earlier run's: address and verdict.
  std::vector<std::string> NewRows() {
    std::vector<std::string> out;
    const std::vector<LedgerRow> rows = ParseLedger(test::ReadFileBytes(Path(kLedgerFileName)));
    for (size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i].address + (rows[i].repeat ? " repeat" : " new"));
    return out;
  }

  DynamicLine line;
  LedgerStart start;
};

TEST(LedgerFilter, VerdictsWithTheLedgerOnAndOff) {
  const struct {
    const char* name;
    std::string file;
    bool ledgerOn;
    std::string log;
    std::vector<std::string> rows;
  } cases[] = {
      {"on: the earlier run's address is a repeat", "[Ledger]\nEnabled=1\nDays=1\n", true,
       "\r\n" + std::string(kRepeatText) + "\r\n\r\n当前IP：60.1.1.2，地区：浙江\r\n",
       {"60.1.1.1 repeat", "60.1.1.2 new"}},
      {"Days=0: only the log counts", "[Ledger]\nEnabled=1\nDays=0\n", true, "\r\n当前IP：60.1.1.1，地区：浙江\r\n",
       {"60.1.1.1 new"}},
      {"off: the file is neither read nor written", "[Ledger]\nEnabled=0\nDays=1\n", false,
       "\r\n当前IP：60.1.1.1，地区：浙江\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineWithLedger l(c.file);
    EXPECT_EQ(l.start.use != nullptr, c.ledgerOn);
    EXPECT_EQ(l.start.notice, "");
    l.line.echo.SetPool({"60.1.1.1", "60.1.1.2"});
    l.line.Click("按钮_连接");
    l.line.world.Run(30000);
    EXPECT_EQ(l.line.Log(), c.log);
    EXPECT_EQ(l.NewRows(), c.rows);
  }
}

TEST(LedgerFilter, ThreeGroupsModeRefusesTheWholeBlock) {
  LineWithLedger l("[Ledger]\nEnabled=1\nDays=30\n");
  l.line.W().SelectRadio("单选框_分析IP前三组");
  l.line.echo.SetPool({"60.1.1.200", "60.1.2.1"});
  l.line.Click("按钮_连接");
  l.line.world.Run(30000);
  EXPECT_EQ(l.line.Log(), "\r\n本次IP：60.1.1.200【前三段】为重复IP，正在为您断开，重新连接获取新IP...\r\n"
                          "\r\n当前IP：60.1.2.1，地区：浙江\r\n");
  EXPECT_EQ(l.NewRows(), (std::vector<std::string>{"60.1.1.200 repeat", "60.1.2.1 new"}));
}

TEST(LedgerFilter, GiveUpAfterStopsRotatingAndSaysWhy) {
  for (int giveUpAfter : {0, 3}) {
    SCOPED_TRACE(giveUpAfter);
    LineWithLedger l("[Ledger]\nEnabled=1\nDays=1\nGiveUpAfter=" + std::to_string(giveUpAfter) + "\n");
    l.line.echo.SetPool({"60.1.1.1"});  // the same address for ever
    l.line.Click("按钮_连接");
    l.line.world.Run(120000);
    const size_t dials = l.line.world.ras.Dials().size();
    l.line.world.Run(120000);
    if (giveUpAfter == 0) {
      EXPECT_GT(l.line.world.ras.Dials().size(), dials);  // redials for ever
      continue;
    }
    const std::string giveUp = "连续3次都是重复IP，服务商的IP池似乎已用完，已停止换IP，请稍后再连接。";
    EXPECT_EQ(dials, 3u);
    EXPECT_EQ(l.line.world.ras.Dials().size(), 3u);
    // The message line says it too, until the link monitor reports the link held.
    EXPECT_EQ(l.line.Log().substr(l.line.Log().size() - giveUp.size() - 2), giveUp + "\r\n");
    EXPECT_EQ(l.start.use->GiveUps(), 1);
    EXPECT_EQ(l.NewRows(), (std::vector<std::string>(3, "60.1.1.1 repeat")));
  }
}

TEST(LedgerFilter, BadValuesKeepTheLedgerOffWithANotice) {
  LineWithLedger l("[Ledger]\nEnabled=1\nGiveUpAfter=-2\n");
  EXPECT_EQ(l.start.use, nullptr);
  EXPECT_EQ(l.start.notice, "rovanta-control.ini：IP 记录簿没有开启。\r\nGiveUpAfter=-2 应为 0 到 1000000 之间的整数。");
}

}  // namespace
}  // namespace rv
