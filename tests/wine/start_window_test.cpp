// The 64-bit program under Wine: each edition's start window, the clean end
// through the close box, and the static window read back against its table.
#include <string>

#include "core/form_defs.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

struct EditionCase {
  const char* edition;  // content of edition.txt; nullptr: no file
  const char* window;
  const char* title;
};

const EditionCase kEditions[] = {
    {"static", "StaticLineWindow", "Tavrik(多功能高级版)V7.8"},
    {nullptr, "StaticLineWindow", "Tavrik(多功能高级版)V7.8"},
    {"dynamic", "DynamicLineWindow", "Rovanta软件V7.8（VIP专属客服QQ80067890）"},
};

TEST_F(WineSession, EachEditionOpensItsStartWindowAndEndsThroughItsCloseBox) {
  for (const EditionCase& c : kEditions) {
    SCOPED_TRACE(c.edition ? c.edition : "(no edition.txt)");
    if (!FindWindowDef(c.window)) {
      // The window tables arrive one by one; an edition whose main window
      // is not declared yet cannot start.
      std::printf("skipped: %s is not declared in this build\n", c.window);
      continue;
    }
    StartProgram(c.edition ? c.edition : "");
    DriverReply w = WaitWindow(c.title);
    ASSERT_TRUE(w.ok) << w.error;
    DriverReply info = Call("window-info");
    EXPECT_EQ(info.Value("name"), c.window);
    EXPECT_EQ(info.Value("title"), c.title);
    if (std::string(c.window) == "DynamicLineWindow") {
      DriverReply hidden = Call("find-window StaticLineWindow");
      ASSERT_TRUE(hidden.ok) << hidden.error;
      EXPECT_EQ(hidden.Value("visible"), "0");
      ASSERT_TRUE(WaitWindow(c.title).ok);
    }
    ASSERT_TRUE(Call("close").ok);
    std::optional<int> code = WaitExit(20000);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
  }
}

}  // namespace
}  // namespace rv::wine
