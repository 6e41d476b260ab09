/*
 * Collects the seven window tables in one fixed list and finds a table by comparing its name byte
 * for byte, taking the first match in list order.
 */
#include <cstring>

#include "core/form_defs.h"
#include "ui/window_tables.h"

namespace rv {

std::span<const WindowDef* const> AllWindowDefs() {
  static const WindowDef* const all[] = {
      &kStaticLineWindow,      &kDialErrorHelpWindow, &kStaticPictureHelpWindow,
      &kDynamicLineWindow,     &kTopUpWindow,         &kDynamicPictureHelpWindow,
      &kAdvancedSettingsWindow,
  };
  return all;
}

const WindowDef* FindWindowDef(const char* name) {
  for (const WindowDef* def : AllWindowDefs())
    if (std::strcmp(def->name, name) == 0) return def;
  // No match gives nullptr.
  return nullptr;
}

}  // namespace rv
