// The program's sandbox-mode Remote Access Service and process start over
// real HTTP (libcurl) and real threads against the sandbox provider on
// loopback: the codes, reports and texts of the real service.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/http_curl.h"
#include "platform/posix/runtime_posix.h"
#include "platform/ras_records.h"
#include "backends/sandbox/sandbox_process.h"
#include "backends/sandbox/sandbox_ras.h"
#include "sandbox/control_guard.h"
#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"
#include "ui/headless/headless_view.h"
#include "vpn/connection_title.h"
#include "vpn/vpn.h"

namespace rv {
namespace {

using namespace std::chrono_literals;
using namespace ras_service;
using sandbox::LinkStatus;

// The phonebook path given to every call. Until an entry is written there, the book cannot be
// opened.
constexpr const char* kBook = "c:\\pptp.pbk";

// One notifier call's state and error; the defaulted == lets whole sequences be compared.
struct Report {
  uint32_t state, error;
  bool operator==(const Report&) const = default;
};

// Collects the notifier's reports from whatever thread they come on.
class Reports {
 public:
  RasNotifier Notifier() {
    // The notifier may be called on another thread, so every access to reports_ and wrongMessage_
    // takes mutex_. A message other than kDialEventMessage is flagged and the report is still
    // kept.
    return [this](uint32_t msg, uint32_t state, uint32_t error) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (msg != kDialEventMessage) wrongMessage_ = true;
      reports_.push_back({state, error});
    };
  }
  std::vector<Report> Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }
  // Polls every 5 ms until at least n reports have arrived or `limit` has passed. It never checks
  // that no more follow, which is why callers sleep afterwards.
  bool WaitFor(size_t n, std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (Get().size() < n)
      if (std::chrono::steady_clock::now() > end) return false;
      else std::this_thread::sleep_for(5ms);
    return true;
  }
  bool wrongMessage() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wrongMessage_;
  }

 private:
  std::mutex mutex_;
  std::vector<Report> reports_;
  bool wrongMessage_ = false;
};

// A process start that only records what it was asked to start.
class RecordingProcess final : public ProcessApi {
 public:
  // Always reports a started process and only records the command line; the environment is
  // ignored.
  bool StartHidden(const std::string& commandLine) override {
    started.push_back(commandLine);
    return true;
  }
  bool StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars&) override {
    return StartHidden(commandLine);
  }
  std::vector<std::string> started;
};

// The full report sequence of a successful dial, all with error 0: eleven reports from state 0 to
// kStateConnected.
std::vector<Report> Connecting() {
  std::vector<Report> out;
  for (uint32_t s : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 10u, 14u, 18u, kStateConnected}) out.push_back({s, 0});
  return out;
}

// The successful sequence cut before `state`, then `state` with `error`. FailingAt(5, 691) keeps
// states 0 to 4 and ends with {5, 691}, six reports.
std::vector<Report> FailingAt(uint32_t state, uint32_t error) {
  std::vector<Report> out;
  for (const Report& r : Connecting())
    if (r.state < state) out.push_back(r);
  out.push_back({state, error});
  return out;
}

class SandboxRasTest : public testing::Test {
 protected:
  // Every server ("*") steps every 10 ms, so a full connect takes a fraction of a second. The
  // service and the tools both talk to the provider with its own key.
  void SetUp() override {
    sandbox::LoadDefaultScenario(provider.vpn());
    provider.vpn().SetServer("*", Fast());
    ASSERT_TRUE(provider.Start(0));
    ras = std::make_unique<SandboxRas>(Client(), runtime);
    process = std::make_unique<SandboxProcess>(real, Client());
  }
  // Ends the service while the provider, curl and runtime it uses are still alive.
  void TearDown() override { ras.reset(); }

  // Any key can be given; a stranger's client is built with NewControlKey().
  SandboxClient Client(const std::string& key) { return SandboxClient(curl, provider.Url(), key); }
  SandboxClient Client() { return Client(provider.key()); }
  static sandbox::ServerBehaviour Fast() {
    sandbox::ServerBehaviour b;
    b.stepMs = 10;
    return b;
  }
  // Stores the entry record for `server` under kBook; the call must succeed or the helper stops.
  void Write(const std::string& entry, const std::string& server, int protocol = kPptp) {
    ras::Record r = ras::BuildEntryRecord(server, protocol);
    ASSERT_EQ(ras->SetEntryProperties(kBook, ras::EntryNameBytes(entry), r.data(), ras::kEntrySize), 0u);
  }
  // Writes the entry for `server` and dials it with the sandbox account.
  RasHandle Dialed(const std::string& entry, const std::string& server, Reports& reports) {
    Write(entry, server);
    RasHandle h = 0;
    // Only the dial's immediate answer is checked here; its reports still have to be awaited by
    // the caller.
    EXPECT_EQ(Dial(entry, "demo", "demo123", reports, &h), 0u);
    return h;
  }
  // Returns only the immediate answer; how the dial ends arrives later through `reports`.
  uint32_t Dial(const std::string& entry, const std::string& user, const std::string& password,
                Reports& reports, RasHandle* handle) {
    ras::Record p = ras::BuildDialParams(entry, user, password);
    return ras->Dial(kBook, p.data(), ras::kDialParamsSize, reports.Notifier(), handle);
  }
  std::vector<std::string> Listed() {
    // Room for ten 64-bit-layout records. Names come back in GBK and are turned into UTF-8 for
    // comparison.
    ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
    uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
    EXPECT_EQ(ras->EnumConnections(buffer.data(), &bytes, &count), 0u);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i)
      out.push_back(GbkBytesToUtf8(ras::ReadConnection(ras::kConnection64, buffer.data(), static_cast<int>(i)).entryName));
    return out;
  }
  // The provider's own record of a handle. An unknown handle fails the test and yields an empty
  // record.
  sandbox::ConnectionRecord Record(RasHandle h) {
    for (const auto& c : provider.vpn().Connections())
      if (c.handle == h) return c;
    ADD_FAILURE() << "no connection " << h;
    return {};
  }

  sandbox::Provider provider;
  CurlHttp curl;
  RuntimePosix runtime;
  RecordingProcess real;
  std::unique_ptr<SandboxRas> ras;
  std::unique_ptr<SandboxProcess> process;
};

struct DialCase {
  const char* name;
  const char* serverDirective;  // nullptr: the default behaviour
  const char* password;
  std::vector<Report> reports;
  LinkStatus status;
};

class SandboxDialOutcome : public SandboxRasTest, public testing::WithParamInterface<DialCase> {};

TEST_P(SandboxDialOutcome, ReportsComeInTheServicesOrderOnAThreadOfTheirOwn) {
  const DialCase& c = GetParam();
  if (c.serverDirective) {
    ASSERT_EQ(provider.RunCommand(c.serverDirective), "ok");
  }
  const std::string entry = EntryName("3");
  Write(entry, "vpn7.example");
  Reports reports;
  RasHandle handle = 0;
  // Even the failing cases answer 0 here; the outcome arrives only through the reports.
  ASSERT_EQ(Dial(entry, "demo", c.password, reports, &handle), 0u);
  EXPECT_NE(handle, 0u);
  ASSERT_TRUE(reports.WaitFor(c.reports.size()));
  std::this_thread::sleep_for(100ms);  // nothing further comes
  EXPECT_EQ(reports.Get(), c.reports);
  EXPECT_FALSE(reports.wrongMessage());
  sandbox::ConnectionRecord record = Record(handle);
  // The provider's record keeps the entry, server, user and protocol the dial sent, whatever the
  // outcome.
  EXPECT_EQ(record.status, c.status);
  EXPECT_EQ(record.entry, entry);
  EXPECT_EQ(record.server, "vpn7.example");
  EXPECT_EQ(record.user, "demo");
  EXPECT_EQ(record.protocol, kPptp);
  // Only a connected or still-dialing link appears in the listing; a failed one does not.
  const bool listed = c.status == LinkStatus::Connected || c.status == LinkStatus::Dialing;
  EXPECT_EQ(Listed(), listed ? std::vector<std::string>{entry} : std::vector<std::string>{});
  EXPECT_EQ(ras->HangUp(handle), 0u);
  EXPECT_EQ(Listed(), std::vector<std::string>{});
  // A second hang-up finds the handle already released.
  EXPECT_EQ(ras->HangUp(handle), kErrorInvalidHandle);
}

// "reject" without a code ends at state 5 with 691, the same as a wrong password. A server that
// never answers stops after state 2 and stays Dialing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxDialOutcome,
    testing::Values(
        DialCase{"Connects", nullptr, "demo123", Connecting(), LinkStatus::Connected},
        DialCase{"WrongPassword691", nullptr, "wrong", FailingAt(5, 691), LinkStatus::Failed},
        DialCase{"ServerRejects", "server vpn7.example reject step 10", "demo123", FailingAt(5, 691),
                 LinkStatus::Failed},
        DialCase{"ServerRejectsWithItsCode", "server vpn7.example reject 629 step 10", "demo123",
                 FailingAt(5, 629), LinkStatus::Failed},
        DialCase{"NeverAnswers", "server vpn7.example silent step 10", "demo123",
                 std::vector<Report>{{0, 0}, {1, 0}, {2, 0}}, LinkStatus::Dialing},
        DialCase{"AcceptsAfterADelay", "server vpn7.example accept delay 300 step 10", "demo123",
                 Connecting(), LinkStatus::Connected}),
    [](const auto& info) { return info.param.name; });

TEST_F(SandboxRasTest, ADelayedServerStaysQuietUntilItsDelayIsOver) {
  ASSERT_EQ(provider.RunCommand("server slow.example accept delay 400 step 10"), "ok");
  Write("e", "slow.example");
  Reports reports;
  RasHandle h = 0;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Dial("e", "demo", "demo123", reports, &h), 0u);
  ASSERT_TRUE(reports.WaitFor(1));
  // The first report waits out the 400 ms delay; 390 ms leaves room for timer granularity.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 390ms);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));
}

TEST_F(SandboxRasTest, ARefusedDialAnswersAtOnceAndHoldsItsHandleUntilHungUp) {
  ASSERT_EQ(provider.RunCommand("server vpn7.example refuse 633"), "ok");
  Write("e", "vpn7.example");
  Reports reports;
  RasHandle h = 0;
  // A refusal comes back as Dial's own result, with a handle already issued and no report sent.
  EXPECT_EQ(Dial("e", "demo", "demo123", reports, &h), 633u);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(Record(h).status, LinkStatus::Failed);
  // The handle stays held as Failed until hung up, which turns it HungUp.
  EXPECT_EQ(ras->HangUp(h), 0u);
  EXPECT_EQ(Record(h).status, LinkStatus::HungUp);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(reports.Get().empty());
}

TEST_F(SandboxRasTest, RecordsAreCheckedAndKeptAsTheServiceKeepsThem) {
  Reports reports;
  RasHandle h = 0;
  // No entry has been written to kBook yet, so the book itself cannot be opened.
  EXPECT_EQ(Dial("e", "demo", "demo123", reports, &h), kErrorCannotOpenPhonebook);
  // The server keeps its port and the strategy is SSTP; both come back unchanged below.
  Write("e", "vpn7.example:4430", kSstp);
  EXPECT_EQ(Dial("other", "demo", "demo123", reports, &h), kErrorCannotFindEntry);
  ras::Record creds = ras::BuildCredentialsRecord("demo", "demo123");
  EXPECT_EQ(ras->SetCredentials(kBook, "other", creds.data(), false), kErrorCannotFindEntry);
  EXPECT_EQ(ras->SetCredentials(kBook, "e", creds.data(), false), 0u);
  ras::Record entry = ras::BuildEntryRecord("x", kPptp);
  // 2000 and 1000 are not kEntrySize and kDialParamsSize, so both calls are refused.
  EXPECT_EQ(ras->SetEntryProperties(kBook, "e", entry.data(), 2000), kErrorInvalidSize);
  ras::Record params = ras::BuildDialParams("e", "demo", "demo123");
  EXPECT_EQ(ras->Dial(kBook, params.data(), 1000, reports.Notifier(), &h), kErrorInvalidSize);
  ASSERT_TRUE(ras->Entry("e", kBook));
  EXPECT_EQ(ras->Entry("e", kBook)->server, "vpn7.example:4430");
  EXPECT_EQ(ras->Entry("e", kBook)->vpnStrategy, static_cast<uint32_t>(kSstp));
  EXPECT_EQ(ras->Credentials("e", kBook)->password, "demo123");

  // Without an account in the dial parameters the stored credentials dial.
  ASSERT_EQ(Dial("e", "", "", reports, &h), 0u);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));
  EXPECT_EQ(reports.Get().back(), (Report{kStateConnected, 0}));
  EXPECT_EQ(Record(h).server, "vpn7.example:4430");
  // The dial used the stored server and protocol.
  EXPECT_EQ(Record(h).protocol, kSstp);
}

TEST_F(SandboxRasTest, ConnectionsAreListedInBothRecordLayoutsAndBoundedByTheBuffer) {
  const std::string entry = EntryName("1");  // GBK on the records, UTF-8 on the wire
  Reports reports;
  const RasHandle h = Dialed(entry, "vpn7.example", reports);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));
  for (const ras::ConnectionLayout* layout : {&ras::kConnection32, &ras::kConnection64}) {
    ras::Record buffer = ras::ConnectionBuffer(*layout, 1);
    uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
    ASSERT_EQ(ras->EnumConnections(buffer.data(), &bytes, &count), 0u);
    ASSERT_EQ(count, 1u);
    ras::ConnectionView v = ras::ReadConnection(*layout, buffer.data(), 0);
    EXPECT_EQ(v.entryName, Utf8ToGbkBytes(entry));
    // The 32-bit layout carries only the low 32 bits of the handle; the 64-bit layout carries all
    // of it.
    EXPECT_EQ(v.handle, layout->handleLen == 4 ? (h & 0xFFFFFFFF) : h);
    EXPECT_EQ(v.deviceType, "vpn");
  }
  Reports more;
  Dialed("second", "vpn8.example", more);
  ras::Record one = ras::ConnectionBuffer(ras::kConnection64, 1);
  uint32_t bytes = static_cast<uint32_t>(one.size()), count = 0;
  // With two connections and room for one, the call fails and sets `bytes` to what both need,
  // twice the 64-bit record size.
  EXPECT_EQ(ras->EnumConnections(one.data(), &bytes, &count), kRasErrorBufferTooSmall);
  EXPECT_EQ(bytes, 2 * ras::kConnection64.size);
  ras::Record bad(ras::kConnection64.size, 0);
  // A buffer whose first 32-bit value is 100 gets kErrorInvalidSize instead of a listing.
  ras::PutU32(bad.data(), 0, 100);
  bytes = static_cast<uint32_t>(bad.size());
  EXPECT_EQ(ras->EnumConnections(bad.data(), &bytes, &count), kErrorInvalidSize);
}

TEST_F(SandboxRasTest, DialingAConnectedEntryHandsBackItsConnectionReportedConnectedOnce) {
  Write("e", "vpn7.example");
  Reports first, again;
  RasHandle h = 0, h2 = 0;
  ASSERT_EQ(Dial("e", "demo", "demo123", first, &h), 0u);
  ASSERT_TRUE(first.WaitFor(Connecting().size()));
  ASSERT_EQ(Dial("e", "demo", "demo123", again, &h2), 0u);
  // Dialing an entry already connected hands back the same handle, and the new notifier hears
  // Connected once only.
  EXPECT_EQ(h2, h);
  ASSERT_TRUE(again.WaitFor(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(again.Get(), (std::vector<Report>{{kStateConnected, 0}}));

  // A server told "silent" never finishes its dial.
  ASSERT_EQ(provider.RunCommand("server silent.example silent"), "ok");
  Write("s", "silent.example");
  Reports dialing, busy;
  RasHandle s1 = 0, s2 = 0;
  ASSERT_EQ(Dial("s", "demo", "demo123", dialing, &s1), 0u);
  // While that dial is still in progress, a second dial of the entry is refused outright.
  EXPECT_EQ(Dial("s", "demo", "demo123", busy, &s2), kErrorDialAlreadyInProgress);
}

TEST_F(SandboxRasTest, AHangUpEndsTheReportsOfADialStillInProgress) {
  // 150 ms per step leaves time to hang up after two reports while the dial is still under way.
  ASSERT_EQ(provider.RunCommand("server slow.example accept step 150"), "ok");
  Reports reports;
  const RasHandle h = Dialed("e", "slow.example", reports);
  ASSERT_TRUE(reports.WaitFor(2));
  EXPECT_EQ(ras->HangUp(h), 0u);
  const size_t seen = reports.Get().size();
  std::this_thread::sleep_for(600ms);
  EXPECT_LE(reports.Get().size(), seen + 1);  // at most one already on its way
  EXPECT_EQ(Record(h).status, LinkStatus::HungUp);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(SandboxRasTest, ADialInProgressCutByThePhonebookToolReportsAUserDisconnection) {
  ASSERT_EQ(provider.RunCommand("server slow.example accept step 150"), "ok");
  // A tool delay of 0 makes the phonebook tool act at once.
  provider.vpn().SetToolDelay(0);
  Reports reports;
  const RasHandle h = Dialed("e", "slow.example", reports);
  ASSERT_TRUE(reports.WaitFor(2));
  // rasphone through SandboxProcess reaches the provider instead of starting a process.
  EXPECT_TRUE(process->StartHidden("rasphone -h e"));
  // Waits up to 2 s for the provider to mark this handle HungUp.
  ASSERT_TRUE(provider.vpn().WaitFor([&](const std::vector<sandbox::ConnectionRecord>& all) {
    return std::any_of(all.begin(), all.end(), [&](const auto& c) { return c.handle == h && c.status == LinkStatus::HungUp; });
  }, 2000));
  ASSERT_TRUE(reports.WaitFor(3));
  std::this_thread::sleep_for(400ms);  // nothing follows the failure
  const std::vector<Report> got = reports.Get();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.back().error, 631u);
  // The failure is reported at the state already reached, with 631 and nothing after it. Its text
  // comes from GetErrorString in GBK.
  EXPECT_EQ(got.back().state, got[got.size() - 2].state);
  char text[256] = {};
  ASSERT_EQ(ras->GetErrorString(631, text, sizeof text), 0u);
  EXPECT_EQ(GbkBytesToUtf8(text), "端口已被用户断开。");
}

TEST_F(SandboxRasTest, ThePhonebookToolAndIpconfigActOnTheProviderAndOtherCommandsRunForReal) {
  // With a 100 ms tool delay, a listing taken at once still shows the link, and 200 ms later it is
  // gone.
  provider.vpn().SetToolDelay(100);
  provider.vpn().AddDefaultEntry(EntryName("7"));
  const std::string entry = EntryName("7");
  Reports reports;
  RasHandle h = Dialed(entry, "vpn7.example", reports);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));

  EXPECT_TRUE(process->StartHidden("rasphone -h " + entry));
  EXPECT_EQ(Listed(), std::vector<std::string>{entry});  // the tool acts a moment later
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Record(h).status, LinkStatus::HungUp);

  // Room for four entry names. After rasphone -r the entry no longer appears.
  ras::Record names = ras::EntryNameBuffer(4);
  uint32_t bytes = static_cast<uint32_t>(names.size()), count = 0;
  ASSERT_EQ(ras->EnumEntries("", names.data(), &bytes, &count), 0u);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(ras::ReadEntryName(names.data(), 0), Utf8ToGbkBytes(entry));
  EXPECT_TRUE(process->StartHidden("rasphone -r " + entry));
  std::this_thread::sleep_for(200ms);
  bytes = static_cast<uint32_t>(names.size());
  ASSERT_EQ(ras->EnumEntries("", names.data(), &bytes, &count), 0u);
  EXPECT_EQ(count, 0u);

  // Released addresses take every tunnel down and let no dial through.
  Reports again;
  ASSERT_EQ(Dial(entry, "demo", "demo123", again, &h), 0u);
  ASSERT_TRUE(again.WaitFor(Connecting().size()));
  // ipconfig /release drops the live link to Dropped. A dial while released gets a single report,
  // state 0 with 868.
  EXPECT_TRUE(process->StartHidden("ipconfig /release"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Record(h).status, LinkStatus::Dropped);
  Reports offline;
  ASSERT_EQ(Dial(entry, "demo", "demo123", offline, &h), 0u);
  ASSERT_TRUE(offline.WaitFor(1));
  EXPECT_EQ(offline.Get(), (std::vector<Report>{{0, 868}}));
  EXPECT_TRUE(process->StartHidden("ipconfig /renew"));
  std::this_thread::sleep_for(200ms);
  // /renew clears the provider's released state.
  EXPECT_FALSE(provider.vpn().NetworkReleased());

  EXPECT_TRUE(process->StartHidden("notepad.exe readme.txt"));
  // A command that is neither the phonebook tool nor ipconfig goes to the real process start. The
  // provider keeps only the tool commands, in the order run.
  EXPECT_EQ(real.started, std::vector<std::string>{"notepad.exe readme.txt"});
  std::vector<std::string> tools;
  for (const auto& t : provider.vpn().ToolCommands()) tools.push_back(t.command);
  EXPECT_EQ(tools, (std::vector<std::string>{"rasphone -h " + entry, "rasphone -r " + entry,
                                             "ipconfig /release", "ipconfig /renew"}));
}

// Disconnection notices come through the provider's events channel: the
// end of a connection sets the events registered for it or for all, the
// withdrawn ones are left alone, and the watcher ends as the last goes.
TEST_F(SandboxRasTest, DisconnectionNoticesSetTheEventsRegisteredForTheConnectionThatEnded) {
  Reports ra, rb;
  // Two live links, so that a drop of one can be told apart from a drop of the other.
  const RasHandle a = Dialed("a", "vpn1.example", ra), b = Dialed("b", "vpn2.example", rb);
  ASSERT_TRUE(ra.WaitFor(Connecting().size()));
  ASSERT_TRUE(rb.WaitFor(Connecting().size()));
  auto all = runtime.NewWakeEvent(), forA = runtime.NewWakeEvent();
  // One event is registered for all connections and one for `a` only.
  ASSERT_EQ(ras->NotifyDisconnection(kAllConnections, *all), 0u);
  ASSERT_EQ(ras->NotifyDisconnection(a, *forA), 0u);

  ASSERT_EQ(provider.vpn().Drop(b), 1);
  EXPECT_TRUE(runtime.PauseOrWake(*all, 3000));
  // Dropping b sets the all-connections event but not the one for a.
  EXPECT_FALSE(runtime.PauseOrWake(*forA, 300));
  EXPECT_EQ(ras->HangUp(a), 0u);
  EXPECT_TRUE(runtime.PauseOrWake(*forA, 3000));
  EXPECT_TRUE(runtime.PauseOrWake(*all, 3000));

  auto withdrawn = runtime.NewWakeEvent();
  ASSERT_EQ(ras->NotifyDisconnection(kAllConnections, *withdrawn), 0u);
  ras->CancelDisconnectionNotice(*withdrawn);
  // After withdrawal, neither `withdrawn` nor `forA` is set by the drop of c.
  ras->CancelDisconnectionNotice(*forA);
  Reports rc;
  const RasHandle c = Dialed("c", "vpn3.example", rc);
  ASSERT_TRUE(rc.WaitFor(Connecting().size()));
  ASSERT_EQ(provider.vpn().Drop(c), 1);
  EXPECT_TRUE(runtime.PauseOrWake(*all, 3000));
  EXPECT_FALSE(runtime.PauseOrWake(*withdrawn, 300));
  ras->CancelDisconnectionNotice(*all);
  // The release ended the watcher's wait at the provider (begun with the
  // last notice, 300 ms ago): the service's end does not wait out the rest.
  const auto before = std::chrono::steady_clock::now();
  ras.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
}

TEST_F(SandboxRasTest, WithoutTheProviderNoNoticeIsPromisedAndTheCallerListsAsBefore) {
  auto event = runtime.NewWakeEvent();
  // A client with a key the provider does not know cannot register a notice.
  SandboxRas stranger(Client(sandbox::NewControlKey()), runtime);
  EXPECT_EQ(stranger.NotifyDisconnection(kAllConnections, *event), kErrorServiceUnavailable);
  provider.Stop();
  // After Stop, the right key gets the same answer.
  EXPECT_EQ(ras->NotifyDisconnection(kAllConnections, *event), kErrorServiceUnavailable);
}

TEST_F(SandboxRasTest, WithoutTheProviderTheServiceCannotStartAndADialInProgressFails) {
  ASSERT_EQ(provider.RunCommand("server slow.example accept step 400"), "ok");
  Reports reports;
  RasHandle h = Dialed("e", "slow.example", reports);
  ASSERT_TRUE(reports.WaitFor(1));
  provider.Stop();  // a report already on its way may still arrive
  // Polls up to 400 × 25 ms, 10 s, until the last report carries an error.
  for (int i = 0; i < 400 && reports.Get().back().error == 0; ++i) std::this_thread::sleep_for(25ms);
  std::vector<Report> got = reports.Get();
  ASSERT_GE(got.size(), 2u);
  // The failure repeats the last state reached, with kErrorVpnUnreachable.
  EXPECT_EQ(got.back(), (Report{got[got.size() - 2].state, kErrorVpnUnreachable}));

  Reports none;
  EXPECT_EQ(Dial("e", "demo", "demo123", none, &h), kErrorServiceUnavailable);
  ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
  uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
  EXPECT_EQ(ras->EnumConnections(buffer.data(), &bytes, &count), kErrorServiceUnavailable);
  EXPECT_EQ(ras->HangUp(h), kErrorServiceUnavailable);
  // A phonebook tool cannot be handed to the provider, so StartHidden fails instead of running it.
  EXPECT_FALSE(process->StartHidden("rasphone -h e"));
  char text[100];
  ASSERT_EQ(ras->GetErrorString(kErrorServiceUnavailable, text, sizeof text), 0u);
  EXPECT_EQ(GbkBytesToUtf8(text), ErrorText(kErrorServiceUnavailable));
}

TEST_F(SandboxRasTest, WithAnotherKeyTheServiceCannotStartAndTheToolsDoNotAct) {
  SandboxRas stranger(Client(sandbox::NewControlKey()), runtime);
  SandboxProcess strangerTools(real, Client(sandbox::NewControlKey()));
  ras::Record r = ras::BuildEntryRecord("vpn1.sandbox", kPptp);
  // Writing the entry succeeds for the stranger, yet its dial and tools reach nothing at the
  // provider.
  ASSERT_EQ(stranger.SetEntryProperties(kBook, ras::EntryNameBytes("e"), r.data(), ras::kEntrySize), 0u);
  ras::Record p = ras::BuildDialParams("e", "demo", "demo123");
  Reports reports;
  RasHandle h = 0;
  EXPECT_EQ(stranger.Dial(kBook, p.data(), ras::kDialParamsSize, reports.Notifier(), &h), kErrorServiceUnavailable);
  EXPECT_FALSE(strangerTools.StartHidden("ipconfig /release"));
  EXPECT_TRUE(provider.vpn().Listed().empty());
  EXPECT_TRUE(provider.vpn().ToolCommands().empty());
}


// Loses the next `lose` requests whose address holds `path`: the provider
// never sees them, as when a loaded machine stalls a loopback request.
class LosingHttp final : public HttpApi {
 public:
  // Wraps a real HttpApi. Lose and Get share mutex_, so a count set by the test is seen by calls
  // from any thread.
  explicit LosingHttp(HttpApi& real) : real_(real) {}
  void Lose(const std::string& path, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    lose_ = count;
  }
  std::string Get(const std::string& url, const HttpHeaders& headers, int timeoutMs) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The path is matched anywhere in the URL. A lost request returns an empty body without
      // reaching `real_`.
      if (lose_ > 0 && url.find(path_) != std::string::npos) {
        --lose_;
        return {};
      }
    }
    return real_.Get(url, headers, timeoutMs);
  }

 private:
  HttpApi& real_;
  std::mutex mutex_;
  std::string path_;
  int lose_ = 0;
};

// A listing or hang-up that goes unanswered is asked again: a live link is
// not taken for a dropped one (the cycle would then dial the next server on
// the entry still connected and get the old link back), and a hang-up is
// not lost. Only when every attempt goes unanswered is the service down.
TEST_F(SandboxRasTest, AnUnansweredListingOrHangUpIsAskedAgain) {
  LosingHttp losing(curl);
  // The service is rebuilt over `losing`; assigning the unique_ptr ends the previous service.
  ras = std::make_unique<SandboxRas>(SandboxClient(losing, provider.Url(), provider.key()), runtime);
  const std::string entry = EntryName("1");
  Reports reports;
  const RasHandle h = Dialed(entry, "vpn7.example", reports);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));

  // Losing one fewer than kQueryAttempts listings leaves the last attempt to answer, so the live
  // link is still listed.
  losing.Lose("/ras/connections", SandboxRas::kQueryAttempts - 1);
  EXPECT_EQ(Listed(), std::vector<std::string>{entry});

  // Losing all of them makes the listing fail with kErrorServiceUnavailable rather than report an
  // empty list.
  losing.Lose("/ras/connections", SandboxRas::kQueryAttempts);
  ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
  uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
  EXPECT_EQ(ras->EnumConnections(buffer.data(), &bytes, &count), kErrorServiceUnavailable);

  // The lost hang-up is sent again and takes the link down.
  losing.Lose("/ras/hangup", 1);
  EXPECT_EQ(ras->HangUp(h), 0u);
  EXPECT_EQ(Record(h).status, LinkStatus::HungUp);
  EXPECT_EQ(Listed(), std::vector<std::string>{});
}
// The provider's own replies broken on the wire: a listing cut in the middle
// or trickling on without end is asked again as an unanswered one, and only
// when every attempt is broken is the service taken for down; broken
// reports of a dial end it with the unreachable server's code once they
// keep coming broken; a broken dial reply is a service that did not answer.
TEST_F(SandboxRasTest, BrokenRepliesOfTheProviderAreAskedAgainOrEndReadably) {
  const std::string entry = EntryName("1");
  Reports reports;
  const RasHandle h = Dialed(entry, "vpn7.example", reports);
  ASSERT_TRUE(reports.WaitFor(Connecting().size()));
  ras::Record buffer = ras::ConnectionBuffer(ras::kConnection64, 10);
  // The raw call, returning its code, where Listed() would assert success.
  auto listing = [&] {
    uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
    return ras->EnumConnections(buffer.data(), &bytes, &count);
  };
  for (const char* fault : {"cut", "endless", "fail"}) {
    SCOPED_TRACE(fault);
    // `few` is one fewer than the attempts, so the last attempt gets a normal reply.
    const std::string few = std::to_string(SandboxRas::kQueryAttempts - 1);
    ASSERT_EQ(provider.RunCommand(std::string("reply connections ") + fault + " " + few), "ok");
    EXPECT_EQ(Listed(), std::vector<std::string>{entry});
    // Without a count, the fault stays until "normal" is set.
    ASSERT_EQ(provider.RunCommand(std::string("reply connections ") + fault), "ok");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(listing(), kErrorServiceUnavailable);
    // Each attempt within the request's time limit, the trickle included.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              SandboxRas::kQueryAttempts * std::chrono::milliseconds(SandboxRas::kRequestMs + 1000));
    ASSERT_EQ(provider.RunCommand("reply connections normal"), "ok");
    EXPECT_EQ(Listed(), std::vector<std::string>{entry});
  }
  // None of the broken listings disturbed the link.
  EXPECT_EQ(Record(h).status, LinkStatus::Connected);

  // The hang-up whose answer was cut is asked again and finds the line down.
  ASSERT_EQ(provider.RunCommand("reply hangup cut 1"), "ok");
  // The first hang-up acts but its answer is cut. The repeat finds the handle gone and returns
  // kErrorInvalidHandle, while the provider shows the link HungUp.
  EXPECT_EQ(ras->HangUp(h), kErrorInvalidHandle);
  EXPECT_EQ(Record(h).status, LinkStatus::HungUp);

  // 200 ms per step keeps the dial running long enough for its broken event replies to be read.
  provider.vpn().SetServer("*", [] {
    sandbox::ServerBehaviour slow;
    slow.stepMs = 200;
    return slow;
  }());
  // Breaks the event replies that carry the dial's reports.
  ASSERT_EQ(provider.RunCommand("reply events cut"), "ok");
  Reports cut;
  RasHandle second = 0;
  ASSERT_EQ(Dial(entry, "demo", "demo123", cut, &second), 0u);
  // Allows up to 15 s for the broken events to turn into the failure report.
  ASSERT_TRUE(cut.WaitFor(1, 15s));
  EXPECT_EQ(cut.Get().back().error, kErrorVpnUnreachable);
  ASSERT_EQ(provider.RunCommand("reply events normal"), "ok");
  EXPECT_EQ(ras->HangUp(second), 0u);

  ASSERT_EQ(provider.RunCommand("reply dial fail 1"), "ok");
  Reports refused;
  RasHandle third = 0;
  // The reply to the dial is broken once, so Dial answers kErrorServiceUnavailable.
  EXPECT_EQ(Dial(entry, "demo", "demo123", refused, &third), kErrorServiceUnavailable);
  // The provider dialed all the same; the disconnect's phonebook tool ends
  // that dial by the entry's name, and the next one goes through.
  EXPECT_TRUE(process->StartHidden("rasphone -h " + entry));
  // Waits up to 100 × 20 ms, 2 s, for the listing to empty before dialing again.
  for (int i = 0; i < 100 && !Listed().empty(); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Dial(entry, "demo", "demo123", refused, &third), 0u);
  EXPECT_TRUE(refused.WaitFor(Connecting().size(), 15s));
}

// The VPN engine of the program on the sandbox service: the message line,
// the connection handle and the address the echo sites report.
TEST_F(SandboxRasTest, TheEngineDialsThroughTheSandboxAndTheSitesReportTheConnectionsAddress) {
  // The engine gets the same sandbox service, process start and runtime, with a headless view in
  // place of real windows.
  App app;
  app.platform.runtime = &runtime;
  app.platform.ras = ras.get();
  app.platform.process = process.get();
  HeadlessView view(runtime);
  app.forms.SetView(&view);
  Form* w = app.forms.Load("StaticLineWindow");
  ASSERT_NE(w, nullptr);
  const std::string entry = EntryName("1");

  // Before any dial, the ServiceB echo reports the sandbox's base address.
  EXPECT_EQ(curl.Get(provider.echo().ServiceBUrl(), {}, 2000), "var ipInfo = {ip:'192.0.2.10',address:'沙盒市 本地宽带'};");
  ASSERT_TRUE(WriteVpnEntry(app, entry, "demo", "demo123", "vpn7.example", kL2tp));
  DialVpnEntry(app, entry, "demo", "demo123", *w, "编辑框_接收信息");
  // Polls up to 500 × 5 ms, 2.5 s, for the connected text.
  for (int i = 0; i < 500 && w->Text("编辑框_接收信息") != kConnectedText; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(w->Text("编辑框_接收信息"), kConnectedText);
  EXPECT_TRUE(IsEntryConnected(app, entry));
  const sandbox::ConnectionRecord live = Record(app.state.connectionHandle.load());
  EXPECT_EQ(live.protocol, kL2tp);
  // Once connected, the echo reports the address and region the provider assigned to that
  // connection.
  EXPECT_EQ(curl.Get(provider.echo().ServiceBUrl(), {}, 2000),
            "var ipInfo = {ip:'" + live.assigned.address + "',address:'" + live.assigned.region + "'};");

  provider.vpn().DropEntry(entry);
  // A drop at the provider is seen by IsEntryConnected straight away.
  EXPECT_FALSE(IsEntryConnected(app, entry));

  // A wrong password shows the service's own text for 691.
  DialVpnEntry(app, entry, "demo", "nope", *w, "编辑框_接收信息");
  const std::string rejected = ErrorText(691);
  for (int i = 0; i < 500 && w->Text("编辑框_接收信息") != rejected; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(w->Text("编辑框_接收信息"), rejected);
  // After the 691 failure, app.state.dialInProgress still reads 1.
  EXPECT_EQ(app.state.dialInProgress.load(), 1);
  EXPECT_FALSE(IsEntryConnected(app, entry));
  // The link is hung up both by handle and by entry name, so none outlives the test.
  HangUpCurrentConnection(app);
  HangUpEntryByName(app, entry);
  app.forms.Destroy(*w);
}

}  // namespace
}  // namespace rv
