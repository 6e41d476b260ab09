#pragma once
// A settings file of the dynamic line written by hand (UTF-8 text, stored in
// GBK as the program keeps it) beside the program of a test world.
#include <fstream>
#include <string>

#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "support/world.h"

namespace rv::test {

inline std::string SettingsFilePath(const World& w) { return w.programDir + "/" + kSettingsFileName; }

inline void WriteSettingsText(const World& w, const std::string& utf8) {
  std::ofstream(SettingsFilePath(w), std::ios::binary) << Utf8ToGbkBytes(utf8);
}

}  // namespace rv::test
