#include "dynamic/duplicate_filter.h"

#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/reconnect.h"
#include "vpn/vpn.h"

namespace rv {

std::string DuplicateKey(std::string_view address, DuplicateMode mode) {
  if (mode == DuplicateMode::WholeAddress) return std::string(address);
  const size_t lastDot = address.rfind('.');
  return lastDot == std::string_view::npos ? std::string() : std::string(address.substr(0, lastDot));
}

bool LogHolds(std::string_view log, std::string_view key) {
  return !key.empty() && log.find(key) != std::string_view::npos;
}

bool DuplicateIpFilter(App& app, const std::string& address) {
  Form& w = app.DynamicWindow();
  if (!w.Checked(ctl::kDuplicateFilter)) return false;
  const DuplicateMode mode =
      w.Checked(ctl::kCompareThreeParts) ? DuplicateMode::FirstThreeGroups : DuplicateMode::WholeAddress;
  const std::string key = DuplicateKey(address, mode);
  app.state.duplicateKey.Set(key);
  // One look at the log as it is now, without copying its megabytes; other
  // workers may append to it.
  if (!w.ReadText(ctl::kResultsLog, [&key](std::string_view log) { return LogHolds(log, key); })) return false;
  const std::string text = "本次IP：" + address +
                           (mode == DuplicateMode::FirstThreeGroups ? "【前三段】" : "") +
                           "为重复IP，正在为您断开，重新连接获取新IP...";
  Report(app, Line::Dynamic, text, "\r\n" + text + "\r\n");
  PumpingWait(app.rt(), 500);
  if (app.state.dynamicStop.load() != 1) StartReconnectForNewAddress(app);
  return true;
}

}  // namespace rv
