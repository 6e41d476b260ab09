// The simulated service answers the record calls as the real one does.
#include "backends/sim/sim_ras.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/ras_records.h"
#include "platform/runtime.h"
#include "backends/sim/scheduler.h"

namespace rv::sim {
namespace {

// Each test gets a fresh Scheduler and a SimRas bound to it. sched is declared first so it is
// built before ras and destroyed after it.
class SimRasTest : public ::testing::Test {
 protected:
  Scheduler sched;
  SimRas ras{sched};
};

// The same calls must work for both the 32-bit and 64-bit record layouts. bytes comes back as the
// space used (count times record size), and entry names come back as code-page bytes rather than
// UTF-8.
TEST_F(SimRasTest, ListsConnectionsInEitherRecordLayout) {
  const RasHandle a = ras.AddForeignConnection("甲");
  const RasHandle b = ras.AddForeignConnection("乙");
  for (const ras::ConnectionLayout* layout : {&ras::kConnection32, &ras::kConnection64}) {
    SCOPED_TRACE(layout->size);
    ras::Record buffer = ras::ConnectionBuffer(*layout, 10);
    uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
    ASSERT_EQ(ras.EnumConnections(buffer.data(), &bytes, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes, 2 * layout->size);
    EXPECT_EQ(ras::ReadConnection(*layout, buffer.data(), 0).handle, a);
    EXPECT_EQ(ras::ReadConnection(*layout, buffer.data(), 1).handle, b);
    EXPECT_EQ(ras::ReadConnection(*layout, buffer.data(), 1).entryName, "\xD2\xD2");  // 乙
  }
}

// Eleven connections need 11 × 412 = 4532 bytes, more than the ten-record buffer holds. The call
// reports the bytes and the count it would need, and the buffer must stay byte-for-byte unchanged.
TEST_F(SimRasTest, TooSmallBufferAnswersTheSizeItNeedsAndWritesNothing) {
  for (int i = 0; i < 11; ++i) ras.AddForeignConnection("c" + std::to_string(i));
  ras::Record buffer = ras::ConnectionBuffer(ras::kConnection32, 10);
  const ras::Record before = buffer;
  uint32_t bytes = static_cast<uint32_t>(buffer.size()), count = 0;
  EXPECT_EQ(ras.EnumConnections(buffer.data(), &bytes, &count), kRasErrorBufferTooSmall);
  EXPECT_EQ(bytes, 11u * 412u);
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(buffer, before);
}

TEST_F(SimRasTest, RecordsOfAnUnknownSizeAreRefused) {
  ras::Record connections(4120, 0);
  // The first 32-bit word of each record states its size. 400 is not a layout size SimRas knows,
  // so enumeration is refused.
  ras::PutU32(connections.data(), 0, 400);
  uint32_t bytes = 4120, count = 0;
  EXPECT_EQ(ras.EnumConnections(connections.data(), &bytes, &count), kErrorInvalidSize);

  // Entry records are checked twice. A size argument of 2000 is refused, and so is the right size
  // argument on a record whose own first word says 1000. Neither call creates entry "e".
  ras::Record entry = ras::BuildEntryRecord("h", 1);
  EXPECT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), 2000), kErrorInvalidSize);
  ras::PutU32(entry.data(), 0, 1000);
  EXPECT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), ras::kEntrySize),
            kErrorInvalidSize);
  EXPECT_FALSE(ras.Entry("e"));
}

// With no entries at all, SetCredentials answers cannot-open-phonebook. Once another entry exists
// it answers cannot-find-entry. With its last argument true, the call clears the stored
// credentials.
TEST_F(SimRasTest, CredentialsNeedAnExistingEntry) {
  ras::Record credentials = ras::BuildCredentialsRecord("u", "p");
  EXPECT_EQ(ras.SetCredentials("c:\\pptp.pbk", "e", credentials.data(), false),
            kErrorCannotOpenPhonebook);
  ras::Record entry = ras::BuildEntryRecord("h", 1);
  ASSERT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), ras::kEntrySize), 0u);
  EXPECT_EQ(ras.SetCredentials("c:\\pptp.pbk", "other", credentials.data(), false),
            kErrorCannotFindEntry);
  EXPECT_EQ(ras.SetCredentials("c:\\pptp.pbk", "e", credentials.data(), false), 0u);
  EXPECT_EQ(ras.Credentials("e")->userName, "u");
  EXPECT_EQ(ras.SetCredentials("c:\\pptp.pbk", "e", credentials.data(), true), 0u);
  EXPECT_FALSE(ras.Credentials("e"));
}

TEST_F(SimRasTest, ErrorStringsAreGbkAndBounded) {
  char buffer[100];
  std::memset(buffer, ' ', sizeof buffer);
  ASSERT_EQ(ras.GetErrorString(691, buffer, sizeof buffer), 0u);
  // The buffer was filled with spaces, so matching std::string(buffer) shows that the GBK text was
  // written followed by its terminating NUL.
  EXPECT_EQ(std::string(buffer), Utf8ToGbkBytes(SimRas::ErrorText(691)));
  // A message that does not fit leaves the buffer as it was.
  std::memset(buffer, ' ', sizeof buffer);
  EXPECT_EQ(ras.GetErrorString(806, buffer, sizeof buffer), kErrorInsufficientBuffer);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(100, ' '));
  // Code 1 is refused as an invalid parameter rather than given a text.
  EXPECT_EQ(ras.GetErrorString(1, buffer, sizeof buffer), kErrorInvalidParameter);
}

// Keeps ErrorText in step with the codes the dial scenarios use, so none of them reports an empty
// message.
TEST_F(SimRasTest, EveryScenarioCodeHasAMessage) {
  for (uint32_t code : {619u, 623u, 628u, 629u, 633u, 678u, 691u, 720u, 721u, 756u, 800u, 806u,
                        807u, 809u, 868u})
    EXPECT_FALSE(SimRas::ErrorText(code).empty()) << code;
}

TEST_F(SimRasTest, DialOfAnUnknownEntryFailsAtOnceWithoutAHandle) {
  ras::Record params = ras::BuildDialParams("missing", "u", "p");
  // The handle is preset to 99 so the test can see a failed Dial write 0 into it.
  RasHandle handle = 99;
  EXPECT_EQ(ras.Dial("c:\\pptp.pbk", params.data(), ras::kDialParamsSize, nullptr, &handle),
            kErrorCannotOpenPhonebook);
  EXPECT_EQ(handle, 0u);
  ras::Record entry = ras::BuildEntryRecord("h", 1);
  ASSERT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "other", entry.data(), ras::kEntrySize), 0u);
  EXPECT_EQ(ras.Dial("c:\\pptp.pbk", params.data(), ras::kDialParamsSize, nullptr, &handle),
            kErrorCannotFindEntry);
  EXPECT_TRUE(ras.OpenHandles().empty());
}

// The script for slow.example.test connects after 1000 virtual ms. Dial returns 0 at once, and
// states arrive only as the scheduler runs: 0, then 1, by 2500. After the first HangUp nothing
// more is reported over 20 s. A second HangUp of the same handle is an invalid handle, yet HangUps
// records both calls.
TEST_F(SimRasTest, ScriptsRunOnAServiceThreadAndAHangUpEndsThem) {
  ras::Record entry = ras::BuildEntryRecord("slow.example.test", 1);
  ASSERT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), ras::kEntrySize), 0u);
  ras.SetScript("slow.example.test", DialScript::Connects(1000));
  std::vector<uint32_t> states;
  ras::Record params = ras::BuildDialParams("e", "u", "p");
  RasHandle handle = 0;
  ASSERT_EQ(ras.Dial("c:\\pptp.pbk", params.data(), ras::kDialParamsSize,
                     [&](uint32_t msg, uint32_t state, uint32_t error) {
                       EXPECT_EQ(msg, kDialEventMessage);
                       states.push_back(state);
                     },
                     &handle),
            0u);
  EXPECT_TRUE(states.empty());  // nothing is reported on the dialing thread
  sched.RunFor(2500);
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(ras.HangUp(handle), 0u);
  sched.RunFor(20000);
  EXPECT_EQ(states.size(), 2u);
  EXPECT_EQ(ras.HangUp(handle), kErrorInvalidHandle);
  EXPECT_EQ(ras.HangUps(), (std::vector<RasHandle>{handle, handle}));
}

// The entry's server carries a port, and no script is set for the host with its port. The bare
// host's script applies instead, so Dial returns its 809 at once.
TEST_F(SimRasTest, ScriptForAServerWithAPortFallsBackToTheHost) {
  ras::Record entry = ras::BuildEntryRecord("sstp.example.test:4430", 5);
  ASSERT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), ras::kEntrySize), 0u);
  ras.SetScript("sstp.example.test", DialScript::RefusedAtOnce(809));
  ras::Record params = ras::BuildDialParams("e", "u", "p");
  RasHandle handle = 0;
  EXPECT_EQ(ras.Dial("c:\\pptp.pbk", params.data(), ras::kDialParamsSize, nullptr, &handle), 809u);
}


// The end of a connection sets the events registered for it or for all,
// however it ends; nothing else does, and a withdrawn registration is never
// touched again.
TEST_F(SimRasTest, EveryEndOfAConnectionSetsTheEventsRegisteredForIt) {
  ras::Record entry = ras::BuildEntryRecord("vpn.example.test", 1);
  ASSERT_EQ(ras.SetEntryProperties("c:\\pptp.pbk", "e", entry.data(), ras::kEntrySize), 0u);
  ras::Record params = ras::BuildDialParams("e", "u", "p");
  // Dials "e" with a callback that does nothing and runs 3 s of virtual time, so the default
  // script has played out before the handle is returned.
  auto dial = [&] {
    RasHandle h = 0;
    EXPECT_EQ(ras.Dial("c:\\pptp.pbk", params.data(), ras::kDialParamsSize, [](uint32_t, uint32_t, uint32_t) {}, &h), 0u);
    sched.RunFor(3000);
    return h;
  };
  // There are four ways a connection ends. The last two only change the default script before
  // dialing, so their end step does nothing.
  const struct {
    const char* how;
    std::function<void(RasHandle)> end;
    bool failsToDial;
  } cases[] = {
      {"dropped", [&](RasHandle) { ras.DropConnection("e"); }, false},
      {"hung up", [&](RasHandle h) { EXPECT_EQ(ras.HangUp(h), 0u); }, false},
      {"dropped by its script", [&](RasHandle) {}, false},
      {"dial refused the account", [&](RasHandle) {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string how = c.how;
    if (how == "dropped by its script") ras.SetDefaultScript(DialScript::Connects().DropsAfter(2000));
    if (c.failsToDial) ras.SetDefaultScript(DialScript::FailsAt(5, kErrorAuthenticationFailure));
    // A foreign connection with its own event checks that ending one connection never sets another
    // connection's event.
    const RasHandle other = ras.AddForeignConnection("other");
    auto all = sched.NewWakeEvent(), mine = sched.NewWakeEvent(), theOther = sched.NewWakeEvent();
    ASSERT_EQ(ras.NotifyDisconnection(kAllConnections, *all), 0u);
    ASSERT_EQ(ras.NotifyDisconnection(other, *theOther), 0u);
    const RasHandle h = dial();
    // This registration comes after the dial, so for a dial that already failed, mine is never
    // set.
    ASSERT_EQ(ras.NotifyDisconnection(h, *mine), 0u);
    c.end(h);
    sched.RunFor(1000);
    // A dial that failed ended before anyone registered for its handle.
    EXPECT_EQ(sched.PauseOrWake(*mine, 0), !c.failsToDial);
    // With a zero timeout, PauseOrWake serves as a check of whether the event was set. The
    // all-connections event is set in every case.
    EXPECT_TRUE(sched.PauseOrWake(*all, 0));
    EXPECT_FALSE(sched.PauseOrWake(*theOther, 0));

    // All three registrations are withdrawn before other is hung up, so theOther must stay unset
    // and the registration count starts at 0 for the next case.
    ras.CancelDisconnectionNotice(*all);
    ras.CancelDisconnectionNotice(*mine);
    ras.CancelDisconnectionNotice(*theOther);
    EXPECT_EQ(ras.NoticeRegistrations(), 0);
    EXPECT_EQ(ras.HangUp(other), 0u);
    EXPECT_FALSE(sched.PauseOrWake(*theOther, 0));
    // Restores the default script and hangs up whatever remains, so each case starts with no
    // connections.
    ras.SetDefaultScript(DialScript::Connects());
    for (const auto& conn : ras.Connections()) ras.HangUp(conn.handle);
  }
}

// In Refused mode a registration fails with call-not-implemented and nothing is recorded. In
// Silent mode it is accepted, but a hang-up never sets the event. The registration is withdrawn at
// the end.
TEST_F(SimRasTest, AServiceThatCannotNotifyRefusesAndASilentOneNeverSets) {
  auto event = sched.NewWakeEvent();
  ras.SetDisconnectionNotices(DisconnectionNotices::Refused);
  EXPECT_EQ(ras.NotifyDisconnection(kAllConnections, *event), ras_service::kErrorCallNotImplemented);
  EXPECT_EQ(ras.NoticeRegistrations(), 0);
  ras.SetDisconnectionNotices(DisconnectionNotices::Silent);
  ASSERT_EQ(ras.NotifyDisconnection(kAllConnections, *event), 0u);
  EXPECT_EQ(ras.HangUp(ras.AddForeignConnection("x")), 0u);
  EXPECT_FALSE(sched.PauseOrWake(*event, 0));
  ras.CancelDisconnectionNotice(*event);
}

}  // namespace
}  // namespace rv::sim
