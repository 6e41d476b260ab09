#pragma once
// The dynamic line's settings file beside the program: every option of
// DynamicLineWindow, one item per section, in GBK through the private-profile
// calls.
#include <string>
#include <vector>

#include "core/app.h"

namespace rv {

inline constexpr char kSettingsFileName[] = "Rovanta配置文件.ini";
inline constexpr char kSettingsSavedText[] =
    "已生成‘Rovanta配置文件.ini’文件到本软件目录下，请不要删除！删除则所有记录还原！";
inline constexpr char kSettingsSaveFailedText[] =
    "保存配置失败！无法写入本软件目录下的‘Rovanta配置文件.ini’文件，原有配置未改变。请检查该目录是否可以写入、"
    "文件是否只读或被其它程序占用，然后再试！";
// The largest value read back, including the terminating zero.
inline constexpr size_t kSettingsValueBuffer = 1024;

std::string SettingsFilePath(App& app);

// Loads the file into DynamicLineWindow and SessionState.dynamicServer when
// its marker says it was written by a save; otherwise the form's defaults
// stay. No click handler runs for a loaded value, but the option interlocks
// are replayed on the ticked boxes in the file's item order (ReplayInterlocks):
// of a pair they forbid, the later item stays ticked. The file is not written.
void SettingsLoad(App& app);

// The check boxes the file holds, in its item order.
std::vector<const char*> SettingsBoxes();

// Writes every item into a fresh file beside the settings file and puts it
// in the settings file's place only when every item was written, so that a
// failed save leaves the previous file whole. True when the file was replaced.
bool WriteSettings(App& app);

// WriteSettings, then the outcome in the message line and the results log.
void SettingsSave(App& app);

// The main window always on top, or not: through the shell's hook when it is
// plugged in, else the window property itself.
void ApplyAlwaysOnTop(App& app, bool on);

}  // namespace rv
