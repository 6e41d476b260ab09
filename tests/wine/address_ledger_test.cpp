// The address ledger on the real 64-bit program under Wine against the
// sandbox provider in this process:
//  - two runs in one folder: the address the first run was handed comes
//    back in the second (the provider repeats it) and the duplicate filter
//    turns it away from the ledger alone, the results log being new; the
//    ledger file holds the rows of both runs;
//  - the report page of the control port, with real rotations behind it,
//    rendered by a headless browser in C and in a Chinese locale: the same
//    page in both. Its screenshots go to the artifact folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/controls.h"
#include "ledger/ledger.h"
#include "sandbox/vpn_scenario.h"
#include "support/file_bytes.h"
#include "wine/sandbox_program.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;
constexpr const char* kKey = "0123456789abcdef-ledger";

std::string LedgerFile(const std::string& control = "") {
  return "\xEF\xBB\xBF" + control + "[Ledger]\r\nEnabled=1\r\nDays=30\r\nGiveUpAfter=0\r\n";
}

std::string Ledger(const std::string& appDir) { return test::ReadFileBytes(appDir + "/" + kLedgerFileName); }

class AddressLedgerUnderWine : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    user = std::make_unique<StaticWindowUser>(*driver_);
  }

  // Starts a provider of one city whose every `repeat`-th connection is
  // handed the address of the one before it.
  void StartProvider(int repeat) {
    provider = std::make_unique<sandbox::Provider>();
    sandbox::LoadDefaultScenario(provider->vpn());
    for (const std::string& line : {std::string("server * accept step 100"), "repeat " + std::to_string(repeat),
                                    std::string("no-cities"), std::string("city 杭州 1 hz.sandbox")})
      ASSERT_EQ(provider->RunCommand(line), "ok") << line;
    ASSERT_TRUE(provider->Start(0));
  }
  // The window up, the account typed, the duplicate filter ticked.
  void ReadyTheWindow() {
    ASSERT_TRUE(WaitWindow(ctl::kDynamicWindow).ok);
    ASSERT_TRUE(PollUntil([&] { return Call("rows " + std::string(ctl::kServerList1)).lines.size() == 1; }, 20000))
        << "the server list was not loaded";
    ASSERT_TRUE(Call("select-row " + std::string(ctl::kServerList1) + " 0").ok);
    user->Type(ctl::kUser, "demo");
    user->Type(ctl::kPassword, "demo123");
    user->Tick(ctl::kDuplicateFilter, true);
  }
  void Disconnect() {
    user->Click(ctl::kDisconnect);
    ASSERT_TRUE(user->WaitText(ctl::kMessageLine, [](const std::string& t) { return t == says::kStopped; }, 15000));
  }
  // What the window and the provider show, for a failure.
  std::string Seen() {
    user->Screenshot("ledger-failure");
    return user->Text(ctl::kResultsLog) + "\n" + user->Text(ctl::kMessageLine) + "\n" +
           sandbox::ConnectionsListing(provider->vpn());
  }
  void Close() {
    ASSERT_TRUE(Call("close").ok);
    EXPECT_EQ(WaitExit(30000).value_or(-1), 0);
  }

  std::unique_ptr<sandbox::Provider> provider;
  std::unique_ptr<StaticWindowUser> user;
};

TEST_F(AddressLedgerUnderWine, AnAddressOfTheFirstRunIsARepeatInTheSecond) {
  // Every second connection repeats the one before: the first run's only
  // connection hands out A, the second run's first connection A again.
  StartProvider(2);
  ProgramFiles files = SandboxFiles(*provider);
  files["rovanta-control.ini"] = LedgerFile();
  StartProgram("dynamic", {}, files);
  ReadyTheWindow();
  user->Click(ctl::kConnect);
  ASSERT_TRUE(user->WaitText(ctl::kResultsLog, [](const std::string& log) { return LoggedAddresses(log).size() == 1; },
                             60000)) << Seen();
  const std::string first = LoggedAddresses(user->Text(ctl::kResultsLog))[0];
  Disconnect();
  Close();
  const std::vector<LedgerRow> afterFirst = ParseLedger(Ledger(appDir_));
  ASSERT_EQ(afterFirst.size(), 1u) << Ledger(appDir_);
  EXPECT_EQ(afterFirst[0].address, first);
  EXPECT_FALSE(afterFirst[0].repeat);

  // The second run, in the same folder: a results log of its own, so only
  // the ledger knows A.
  program_ = std::make_unique<WineProcess>(appDir_ + "/Rovanta.exe", std::vector<std::string>{}, EnvVars{}, false,
                                           appDir_);
  ASSERT_TRUE(program_->started());
  ReadyTheWindow();
  EXPECT_EQ(LoggedAddresses(user->Text(ctl::kResultsLog)).size(), 0u);
  user->Click(ctl::kConnect);
  ASSERT_TRUE(user->WaitText(ctl::kResultsLog, [](const std::string& log) { return LoggedAddresses(log).size() == 1; },
                             90000)) << Seen();
  const std::string log = user->Text(ctl::kResultsLog);
  EXPECT_NE(log.find("本次IP：" + first + "为重复IP"), std::string::npos) << log;
  const std::string second = LoggedAddresses(log)[0];
  EXPECT_NE(second, first);
  user->Screenshot("ledger-second-run");
  Disconnect();
  Close();

  // Both runs in the file, in order: A new, A repeat, then the new address.
  const std::string text = Ledger(appDir_);
  std::printf("%s\n%s", kLedgerFileName, text.c_str());
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF" + std::string(kLedgerHeader) + "\r\n", 0), 0u) << text;
  const std::vector<LedgerRow> rows = ParseLedger(text);
  ASSERT_EQ(rows.size(), 3u) << text;
  EXPECT_EQ(rows[1].address, first);
  EXPECT_TRUE(rows[1].repeat);
  EXPECT_EQ(rows[2].address, second);
  EXPECT_FALSE(rows[2].repeat);
  for (const LedgerRow& row : rows) {
    EXPECT_EQ(row.edition, "dynamic");
    EXPECT_EQ(row.server, "hz.sandbox");
    EXPECT_FALSE(row.region.empty());
    EXPECT_GT(row.tookMs, 0);
  }
}

// The page with what differs from one run to the next taken out: times, the
// milliseconds of each rotation and the charts' drawing (their bars follow
// the milliseconds and the hour of the run).
std::string Comparable(std::string page) {
  page = std::regex_replace(page, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+08:00"), "TIME");
  page = std::regex_replace(page, std::regex("\\d+ ms"), "MS");
  return std::regex_replace(page, std::regex("<svg[^>]*>.*?</svg>"), "SVG");
}

struct ReportRun {
  std::string page, shot;
};

class ReportPageUnderWine : public AddressLedgerUnderWine {
 protected:
  // The program in `locale` with the control interface and the ledger on,
  // connected and rotated `rotations` times through the interface, every
  // third connection a repeat; the page as curl gets it, and as the browser
  // draws it into `shot`.png of the artifact folder.
  ReportRun RotateAndRender(const EnvVars& locale, int rotations, const std::string& shot) {
    StartProvider(3);
    const int port = FreePort();
    ProgramFiles files = SandboxFiles(*provider);
    files["rovanta-control.ini"] = LedgerFile("[Control]\r\nEnabled=1\r\nPort=" + std::to_string(port) + "\r\nKey=" +
                                              kKey + "\r\n");
    StartProgram("dynamic", locale, files);
    ReadyTheWindow();
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    const std::string curl = "curl -s -H 'Authorization: Bearer " + std::string(kKey) + "' " + origin;
    EXPECT_NE(CommandOutput(curl + "/v1/connect -X POST -d '{\"timeout_s\": 90}'").find("\"address\""),
              std::string::npos);
    for (int i = 0; i < rotations; ++i) {
      const std::string answer = CommandOutput(curl + "/v1/rotate -X POST -d '{\"timeout_s\": 120}'");
      EXPECT_NE(answer.find("\"address\""), std::string::npos) << answer;
    }
    ReportRun run;
    const std::string page = origin + "/?key=" + kKey;
    run.page = CommandOutput("curl -s '" + page + "'");
    run.shot = ArtifactDir() + "/" + shot + ".png";
    fs::remove(run.shot);
    const std::string browser = CommandOutput(
        "chromium-headless-shell --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1250 "
        "--screenshot=" + run.shot + " '" + page + "' 2>&1");
    EXPECT_TRUE(fs::exists(run.shot)) << browser;
    std::printf("[ report   ] %s\n", run.shot.c_str());
    Disconnect();
    Close();
    return run;
  }
};

TEST_F(ReportPageUnderWine, TheSamePageInCAndInAChineseLocale) {
  constexpr int kRotations = 6;
  const ReportRun c = RotateAndRender({{"LANG", "C.UTF-8"}}, kRotations, "report-page-c");
  const ReportRun zh = RotateAndRender({{"LANG", "zh_CN.UTF-8"}}, kRotations, "report-page-zh");
  for (const ReportRun* run : {&c, &zh}) {
    const std::string& page = run->page;
    EXPECT_NE(page.find("<h1>换IP报告</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("已连接（connected）"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>重复</td>"), std::string::npos) << page;  // a repeat turned away on the way
    // Two charts, each with bars drawn.
    const std::regex chart("<svg[^>]*>.*?<rect");
    EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), chart), std::sregex_iterator()), 2) << page;
  }
  EXPECT_EQ(Comparable(c.page), Comparable(zh.page));
}

}  // namespace
}  // namespace rv::wine
