// Every event the window tables declare reaches a handler once the program is
// wired, so a button that does nothing cannot go unnoticed. Handlers whose
// work is still being built are listed by name with the issue that brings
// them; the list may only shrink: an entry that has gained its handler fails
// until it is taken off.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/world.h"

namespace rv {
namespace {

using test::World;

struct Declared {
  std::string window, control;  // control empty: the window itself
  Event event;
  std::string Describe() const {
    return window + " / " + (control.empty() ? "(window)" : control) + " / event " +
           std::to_string(static_cast<uint32_t>(event));
  }
  bool operator<(const Declared& o) const {
    return std::tie(window, control, event) < std::tie(o.window, o.control, o.event);
  }
};

void AddEvents(std::vector<Declared>& out, const std::string& window, const std::string& control,
               uint32_t events) {
  for (uint32_t bit = 1; bit && bit <= events; bit <<= 1)
    if (events & bit) out.push_back({window, control, static_cast<Event>(bit)});
}

void AddMenu(std::vector<Declared>& out, const std::string& window, std::span<const MenuItemDef> items) {
  for (const MenuItemDef& item : items) {
    if (!item.caption) break;
    if (item.action) out.push_back({window, item.action, kEvClick});
    AddMenu(out, window, item.items);
  }
}

std::vector<Declared> DeclaredEvents() {
  std::vector<Declared> out;
  for (const WindowDef* def : AllWindowDefs()) {
    AddEvents(out, def->name, "", def->events);
    for (const ControlDef& c : def->controls) AddEvents(out, def->name, c.name, c.events);
    AddMenu(out, def->name, def->menu);
  }
  return out;
}

constexpr const char* kDyn = "DynamicLineWindow";
constexpr const char* kAdv = "AdvancedSettingsWindow";

// Still to come, with the issue that wires each one.
const std::set<Declared>& StillToCome() {
  static const std::set<Declared> list = {
  };
  return list;
}

// Declared events that run nothing on purpose.
const std::set<Declared>& NothingByDesign() {
  static const std::set<Declared> list = {
      {"DialErrorHelpWindow", "", kEvCreated},  // the help window only shows its buttons
  };
  return list;
}

TEST(EventWiring, EveryDeclaredEventHasAHandlerOrIsListedAsStillToCome) {
  World w;
  w.Start(Edition::Dynamic);
  std::vector<std::string> missing, arrived;
  for (const Declared& d : DeclaredEvents()) {
    bool wired = w.app.forms.HasHandler(d.window, d.control, d.event);
    bool listed = StillToCome().count(d) != 0;
    if (NothingByDesign().count(d)) continue;
    if (!wired && !listed) missing.push_back(d.Describe());
    if (wired && listed) arrived.push_back(d.Describe());
  }
  EXPECT_TRUE(missing.empty()) << "declared events without a handler:\n" << testing::PrintToString(missing);
  EXPECT_TRUE(arrived.empty()) << "wired now, take them off the still-to-come list:\n"
                               << testing::PrintToString(arrived);
}

TEST(EventWiring, EveryStillToComeEntryIsDeclaredByATable) {
  std::vector<Declared> declared = DeclaredEvents();
  std::set<Declared> all(declared.begin(), declared.end());
  for (const Declared& d : StillToCome()) EXPECT_TRUE(all.count(d)) << d.Describe();
}

TEST(EventWiringDeathTest, ANameNoTableDeclaresIsRefusedAtTheWiring) {
  Forms forms;
  EXPECT_DEATH(forms.On("DynamicLineWindow", "按钮_不存在", kEvClick, [](const EventArgs&) {}),
               "no control or menu action");
  EXPECT_DEATH(forms.On("NoSuchWindow", "", kEvCreated, [](const EventArgs&) {}), "NoSuchWindow");
  forms.On("DynamicLineWindow", "按钮_连接", kEvClick, [](const EventArgs&) {});
  forms.On("DynamicLineWindow", "", kEvCreated, [](const EventArgs&) {});
  EXPECT_TRUE(forms.HasHandler("DynamicLineWindow", "按钮_连接", kEvClick));
}

// Two subsystems that each plug the same event: the later one would drop the
// earlier without a word, so the wiring refuses it unless it says it chains.
TEST(EventWiringDeathTest, ASecondHandlerThatDoesNotSayItChainsIsRefused) {
  Forms forms;
  forms.On("DynamicLineWindow", "按钮_连接", kEvClick, [](const EventArgs&) {});
  EXPECT_DEATH(forms.On("DynamicLineWindow", "按钮_连接", kEvClick, [](const EventArgs&) {}),
               "按钮_连接 in window DynamicLineWindow has a handler already");
  forms.On("StaticLineWindow", "", kEvCreated, [](const EventArgs&) {});
  EXPECT_DEATH(forms.On("StaticLineWindow", "", kEvCreated, [](const EventArgs&) {}), "the window in window StaticLineWindow");
  // The same name on another event or window is another event.
  forms.On("DynamicLineWindow", "按钮_连接", kEvLeftButtonDown, [](const EventArgs&) {});
  forms.On("StaticLineWindow", "按钮_连接", kEvClick, [](const EventArgs&) {});
}

TEST(EventWiring, ChainsRunInTheOrderTheWiringStatesAndAStandInReplaces) {
  Forms forms;
  Form& window = *forms.Load("DynamicLineWindow");
  std::string ran;
  auto mark = [&ran](char c) { return [&ran, c](const EventArgs&) { ran += c; }; };
  // A chain with nothing before it is the event's only handler.
  forms.On("DynamicLineWindow", "按钮_断开", kEvClick, mark('a'), Plug::ChainAfter);
  forms.On("DynamicLineWindow", "按钮_断开", kEvClick, mark('b'), Plug::ChainAfter);
  forms.On("DynamicLineWindow", "按钮_断开", kEvClick, mark('c'), Plug::ChainBefore);
  forms.Fire(window, "按钮_断开", kEvClick);
  EXPECT_EQ(ran, "cab");
  forms.On("DynamicLineWindow", "按钮_断开", kEvClick, mark('d'), Plug::Replace);
  ran.clear();
  forms.Fire(window, "按钮_断开", kEvClick);
  EXPECT_EQ(ran, "d");
}

}  // namespace
}  // namespace rv
