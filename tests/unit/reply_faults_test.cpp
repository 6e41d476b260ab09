// The script lines that break the VPN service's replies, and how many
// replies each one breaks.
#include "sandbox/reply_faults.h"

#include <gtest/gtest.h>

namespace rv::sandbox {
namespace {

// Each line that starts with "reply" gets "ok" or an error text naming the bad part, while a line
// of any other command gets no answer at all (nullopt), so it can be handed on. A count must be
// plain decimal from 1 up: zero, trailing letters and a number too large for a count all get the
// same error text.
TEST(ReplyFaults, LinesAreCheckedAndOtherLinesLeftToTheOtherCommands) {
  ReplyFaults faults;
  const std::pair<const char*, const char*> cases[] = {
      {"reply connections cut", "ok"},
      {"reply dial endless 3", "ok"},
      {"reply events fail 1", "ok"},
      {"reply hangup normal", "ok"},
      {"reply entries cut", "error: unknown route 'entries'"},
      {"reply dial", "error: unknown fault ''"},
      {"reply dial redirect", "error: unknown fault 'redirect'"},
      {"reply dial cut 0", "error: the count is a number from 1 on"},
      {"reply dial cut 2x", "error: the count is a number from 1 on"},
      {"reply dial cut 99999999999", "error: the count is a number from 1 on"},
  };
  for (auto [line, reply] : cases) EXPECT_EQ(faults.RunCommand(line), reply) << line;
  // "replay" is not the keyword "reply", so the whole line is left alone rather than reported as
  // an error.
  EXPECT_EQ(faults.RunCommand("replay dial cut"), std::nullopt);
  EXPECT_EQ(faults.RunCommand("mode frame cut"), std::nullopt);
}

// Take hands out one armed fault per call for the named route and returns nullopt once the count
// is used up or when nothing was armed for that route.
TEST(ReplyFaults, ACountBreaksThatManyRepliesOfItsRouteAndNormalMendsIt) {
  ReplyFaults faults;
  ASSERT_EQ(faults.RunCommand("reply connections cut 2"), "ok");
  ASSERT_EQ(faults.RunCommand("reply dial fail"), "ok");
  EXPECT_EQ(faults.Take("hangup"), std::nullopt);
  EXPECT_EQ(faults.Take("connections"), EchoFault::Cut);
  EXPECT_EQ(faults.Take("connections"), EchoFault::Cut);
  EXPECT_EQ(faults.Take("connections"), std::nullopt);
  // Armed without a count, the fault does not run out: five takes in a row all return Fail.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(faults.Take("dial"), EchoFault::Fail);
  // Arming a route again replaces its earlier fault and count instead of adding to them.
  ASSERT_EQ(faults.RunCommand("reply dial endless 1"), "ok");  // re-armed: the new one holds
  EXPECT_EQ(faults.Take("dial"), EchoFault::Endless);
  EXPECT_EQ(faults.Take("dial"), std::nullopt);
  ASSERT_EQ(faults.RunCommand("reply events cut"), "ok");
  // "normal" disarms the route, so the Cut armed on the line above is never taken.
  ASSERT_EQ(faults.RunCommand("reply events normal"), "ok");
  EXPECT_EQ(faults.Take("events"), std::nullopt);
}

}  // namespace
}  // namespace rv::sandbox
