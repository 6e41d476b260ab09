// Every menu item keeps its caption as its text, although the program draws
// the items itself: each window's menu bar, read back through the ordinary
// menu calls, holds exactly the captions of its table.
#include "core/form_defs.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

bool IsSeparator(const MenuItemDef& item) { return item.caption[0] == 0 || std::string(item.caption) == "-"; }

// The lines "menu-text" gives for these items, depth first.
void Expected(std::span<const MenuItemDef> items, const std::string& path, bool bar,
              std::vector<std::string>& lines) {
  for (const MenuItemDef& item : items) {
    if (!item.caption) break;
    if (bar && item.hidden) continue;  // the tray menu pops up on its own
    if (IsSeparator(item)) {
      lines.push_back(path + "-");
      continue;
    }
    lines.push_back(path + item.caption);
    Expected(item.items, path + item.caption + "/", false, lines);
  }
}

struct MenuCase {
  const char* edition;
  const char* window;
  const char* open;  // driver command on the main window that opens it; nullptr: the main window
};

TEST_F(WineSession, EveryMenuBarReadsBackAsItsTableCaptionByCaption) {
  const MenuCase cases[] = {
      {"static", "StaticLineWindow", nullptr},
      {"dynamic", "DynamicLineWindow", nullptr},
      {"dynamic", "TopUpWindow", "menu 菜 单/自助订购-即时到账"},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.window);
    StartProgram(c.edition, {{"ROVANTA_TEST_MENU_TEXT", "1"}});
    DriverReply w = WaitWindow(c.edition == std::string("static") ? "StaticLineWindow" : "DynamicLineWindow");
    ASSERT_TRUE(w.ok) << w.error;
    if (c.open) {
      ASSERT_TRUE(Call(c.open).ok);
      w = WaitWindow(c.window);
      ASSERT_TRUE(w.ok) << w.error;
    }
    const WindowDef* def = FindWindowDef(c.window);
    ASSERT_NE(def, nullptr);
    std::vector<std::string> expected;
    Expected(def->menu, "", true, expected);
    ASSERT_FALSE(expected.empty());
    DriverReply got = Call("menu-text");
    ASSERT_TRUE(got.ok) << got.error;
    std::vector<std::string> lines;
    for (const std::string& line : got.lines)
      if (line.rfind("item=", 0) == 0) lines.push_back(Unescape(line.substr(5)));
    EXPECT_EQ(lines, expected);
    program_.reset();
  }
}

}  // namespace
}  // namespace rv::wine
