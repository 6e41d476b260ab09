// What a view lacks of a control's text: only the appended tail, or the
// whole text once it was replaced.
#include <gtest/gtest.h>

#include "core/form.h"

namespace rv {
namespace {

// One multiline edit control whose caption, "head\r\n", is the whole text a first view receives.
constexpr ControlDef kControls[] = {
    {.name = "log", .kind = ControlKind::Edit, .parent = nullptr, .x = 0, .y = 0, .w = 10, .h = 10, .caption = "head\r\n",
     .flags = kMultiline},
};
const WindowDef kWindow = {.name = "W", .title = "W", .width = 100, .height = 100, .designedVisible = true,
                           .events = 0, .controls = kControls};

TEST(FormTextSince, AppendsGiveTheTailReplacementsTheWholeText) {
  Form form(kWindow, 1);
  // A view at generation 0 and length 0 gets the whole caption as an append, not a replacement.
  // Its generation and length are what the next call passes back.
  Form::TextUpdate shown = form.TextSince(0, 0, 0);
  EXPECT_FALSE(shown.replaced);
  EXPECT_EQ(shown.text, "head\r\n");

  form.Append("log", "a\r\n");
  form.Append("log", "b\r\n");
  Form::TextUpdate tail = form.TextSince(0, shown.generation, shown.length);
  EXPECT_FALSE(tail.replaced);
  EXPECT_EQ(tail.text, "a\r\nb\r\n");
  // length counts the whole text, not the tail. The 6 bytes of "head\r\n" plus 3 for each of the
  // two appends make 12.
  EXPECT_EQ(tail.length, 12u);

  Form::TextUpdate nothing = form.TextSince(0, tail.generation, tail.length);
  EXPECT_FALSE(nothing.replaced);
  EXPECT_TRUE(nothing.text.empty());

  form.SetText("log", "new");
  // The view still passes the old generation after SetText, so it receives the new text whole with
  // replaced set, not a tail.
  Form::TextUpdate whole = form.TextSince(0, tail.generation, tail.length);
  EXPECT_TRUE(whole.replaced);
  EXPECT_EQ(whole.text, "new");
  EXPECT_NE(whole.generation, tail.generation);
}

TEST(FormTextSince, AViewAheadOfTheTextGetsItWhole) {
  Form form(kWindow, 1);
  // A length of 1000 cannot fit within a 6-byte text, so the reply treats it as a stale view and
  // sends the whole text marked replaced.
  Form::TextUpdate u = form.TextSince(0, 0, 1000);  // claims more than there is
  EXPECT_TRUE(u.replaced);
  EXPECT_EQ(u.text, "head\r\n");
}

TEST(FormSnapshotWithoutText, CarriesTheStateButNotTheText) {
  Form form(kWindow, 1);
  form.SetEnabled("log", false);
  form.SetTextColor("log", kRed);
  // The snapshot leaves text empty while keeping the enabled flag and the colour, and it points at
  // the very ControlDef of the table.
  ControlState s = form.SnapshotWithoutText(0);
  EXPECT_TRUE(s.text.empty());
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.textColor, kRed);
  EXPECT_EQ(s.def, &kControls[0]);
}

}  // namespace
}  // namespace rv
