/*
 * Reads and writes DynamicLineWindow's options and the dynamic server through the private-profile
 * calls, driven by the kItems table. Each item names its section, key and kind: ApplyItem puts a
 * read value into the form, and ItemValue turns the form back into a value. Keys and values are
 * converted between UTF-8 and GBK at each profile call. SettingsLoad applies the items only when
 * the marker item reads "是", then replays the interlocks. WriteSettings writes every item to a
 * ".tmp" file under one process-wide mutex and moves it into place only when all of them were
 * written.
 */
#include "dynamic/settings_file.h"

#include <mutex>
#include <optional>
#include <span>

#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/dynamic_interlocks.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace rv {

namespace {

// Marker only flags a saved file, Server goes to SessionState.dynamicServer, Text and Box use the
// item's own control, and Protocol and Mode map to radio groups.
enum class ItemKind { Marker, Server, Text, Box, Protocol, Mode };

struct Item {
  const char* section;
  const char* key;
  ItemKind kind;
  // Null for kinds not tied to a single control.
  const char* control = nullptr;
};

// In the order they are read and written.
constexpr Item kItems[] = {
    {"1", "是否已生成配置", ItemKind::Marker},
    {"2", "服务器地址", ItemKind::Server},
    {"3", "用户名", ItemKind::Text, ctl::kUser},
    {"4", "密码", ItemKind::Text, ctl::kPassword},
    {"5", "协议", ItemKind::Protocol},
    {"6", "定时连断", ItemKind::Box, ctl::kTimedReconnect},
    {"7", "定时设置", ItemKind::Text, ctl::kReconnectPeriod},
    {"8", "监控音效", ItemKind::Box, ctl::kAlarmOnDrop},
    {"9", "是否断网", ItemKind::Box, ctl::kCutNetworkOnDrop},
    {"10", "监控频率", ItemKind::Text, ctl::kMonitorInterval},
    {"11", "记录每次换ip", ItemKind::Box, ctl::kRecordIp},
    {"12", "启用服务器列表", ItemKind::Box, ctl::kListCycling},
    {"14", "掉线重拨", ItemKind::Box, ctl::kRedialOnDrop},
    {"15", "过滤重复ip", ItemKind::Box, ctl::kDuplicateFilter},
    {"16", "IE缓存和cookie", ItemKind::Box, ctl::kClearBrowser},
    {"17", "系统托盘", ItemKind::Box, ctl::kTrayOnConnect},
    {"18", "分析IP段位", ItemKind::Mode},
    {"19", "总在最前", ItemKind::Box, ctl::kAlwaysOnTop},
    {"20", "热键设置", ItemKind::Box, ctl::kHotkey},
};

// Boxes are stored as these two texts; on load, any value other than kYes unticks the box.
constexpr char kYes[] = "是";
constexpr char kNo[] = "否";
// ApplyItem and ItemValue index this array as PPTP, L2TP, SSTP, so its order must stay.
constexpr const char* kProtocolRadios[] = {ctl::kPptp, ctl::kL2tp, ctl::kSstp};

// One save at a time: two would write the same fresh file.
std::mutex& SaveMutex() {
  // A function-local static is constructed once, on first use, even when several threads call
  // this.
  static std::mutex mutex;
  return mutex;
}

// The key goes out as GBK and the value comes back as GBK bytes converted to UTF-8; a value longer
// than the buffer comes back cut short.
std::string ReadItem(App& app, const std::string& path, const Item& item) {
  return GbkBytesToUtf8(app.platform.profile->ReadString(path, item.section, Utf8ToGbkBytes(item.key),
                                                         kSettingsValueBuffer));
}

void ApplyItem(App& app, const Item& item, const std::string& value) {
  Form& w = app.DynamicWindow();
  switch (item.kind) {
    case ItemKind::Marker:
      break;
    case ItemKind::Server:
      app.state.dynamicServer.Set(value);
      break;
    case ItemKind::Text:
      w.SetText(item.control, value);
      break;
    case ItemKind::Box:
      w.SetChecked(item.control, value == kYes);
      // A loaded value runs no click handler, so the always-on-top property is applied here
      // directly.
      if (item.control == std::string_view(ctl::kAlwaysOnTop)) ApplyAlwaysOnTop(app, value == kYes);
      break;
    case ItemKind::Protocol: {
      // Exact texts: "PPTP" and "L2TP"; anything else is SSTP.
      const char* selected = value == "PPTP"   ? kProtocolRadios[0]
                             : value == "L2TP" ? kProtocolRadios[1]
                                               : kProtocolRadios[2];
      // `selected` is one of the array's own pointers, so comparing pointers leaves exactly one
      // radio checked.
      for (const char* radio : kProtocolRadios) w.SetChecked(radio, radio == selected);
      break;
    }
    case ItemKind::Mode:
      // Any other value, including the empty one from a missing key, leaves both radios as the
      // form had them.
      if (value == "4" || value == "3") {
        w.SetChecked(ctl::kCompareFourParts, value == "4");
        w.SetChecked(ctl::kCompareThreeParts, value == "3");
      }
      break;
  }
}

// The value a save writes now; none when the item is not written.
std::optional<std::string> ItemValue(App& app, const Item& item) {
  Form& w = app.DynamicWindow();
  switch (item.kind) {
    case ItemKind::Marker:
      return std::string(kYes);
    case ItemKind::Server:
      return app.state.dynamicServer.Get();
    case ItemKind::Text:
      return w.Text(item.control);
    case ItemKind::Box:
      return std::string(w.Checked(item.control) ? kYes : kNo);
    case ItemKind::Protocol:
      return std::string(w.Checked(kProtocolRadios[0])   ? "PPTP"
                         : w.Checked(kProtocolRadios[1]) ? "L2TP"
                                                         : "SSTP");
    case ItemKind::Mode:
      // Neither radio selected: not written.
      if (w.Checked(ctl::kCompareFourParts)) return std::string("4");
      if (w.Checked(ctl::kCompareThreeParts)) return std::string("3");
      return std::nullopt;
  }
  // Reached only for a kind value outside the enum.
  return std::nullopt;
}

}  // namespace

std::string SettingsFilePath(App& app) {
  std::string path = app.platform.files->ProgramDir();
  // The program directory, a backslash, then the file name.
  return path.append("\\").append(kSettingsFileName);
}

void ApplyAlwaysOnTop(App& app, bool on) {
  if (app.hooks.setAlwaysOnTop)
    app.hooks.setAlwaysOnTop(app, on);
  else
    app.DynamicWindow().SetTopMost(on);
}

// Kept in kItems order, so ReplayInterlocks lets the later item of a forbidden pair win.
std::vector<const char*> SettingsBoxes() {
  std::vector<const char*> boxes;
  for (const Item& item : kItems)
    if (item.kind == ItemKind::Box) boxes.push_back(item.control);
  return boxes;
}

void SettingsLoad(App& app) {
  const std::string path = SettingsFilePath(app);
  std::span<const Item> items = kItems;
  // kItems' first entry is the marker: with no file, or no "是" there, nothing is applied and the
  // form's defaults stay.
  if (ReadItem(app, path, items.front()) != kYes) return;
  for (const Item& item : items.subspan(1)) ApplyItem(app, item, ReadItem(app, path, item));
  // A file written by hand or by an older version may tick a pair the
  // interlocks forbid; the later item wins, as the user's later click would.
  ReplayInterlocks(app.DynamicWindow(), SettingsBoxes());
}

bool WriteSettings(App& app) {
  // Held for the whole save, because every save writes the same ".tmp" path.
  std::lock_guard<std::mutex> lock(SaveMutex());
  FilesApi& files = *app.platform.files;
  ProfileApi& profile = *app.platform.profile;
  const std::string path = SettingsFilePath(app);
  const std::string fresh = std::string(path).append(".tmp");
  // A file left by a save that was cut short would mix into this one.
  if (!files.Remove(fresh)) return false;
  bool written = true;
  for (const Item& item : kItems) {
    const std::string key = Utf8ToGbkBytes(item.key);
    std::string bytes;
    if (const std::optional<std::string> value = ItemValue(app, item)) {
      bytes = Utf8ToGbkBytes(*value);
    } else {
      // An item not written keeps what the previous file holds.
      bytes = profile.ReadString(path, item.section, key, kSettingsValueBuffer);
      // An item with no previous value is skipped rather than written empty.
      if (bytes.empty()) continue;
    }
    // The first failed write ends the loop; the partial fresh file is removed below.
    if (!profile.WriteString(fresh, item.section, key, bytes)) {
      written = false;
      break;
    }
  }
  // If the replace fails, the fresh file is removed as well and the settings file stays as it was.
  if (written && files.Replace(fresh, path)) return true;
  files.Remove(fresh);
  return false;
}

void SettingsSave(App& app) {
  const std::string text = WriteSettings(app) ? kSettingsSavedText : kSettingsSaveFailedText;
  std::string logLine = "\r\n";
  // The log line is the message with CR LF on both sides.
  logLine.append(text).append("\r\n");
  Report(app, Line::Dynamic, text, logLine);
}

}  // namespace rv
