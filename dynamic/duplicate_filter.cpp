#include "dynamic/duplicate_filter.h"

#include <cstring>

#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/reconnect.h"
#include "ledger/address_ledger.h"
#include "vpn/vpn.h"

namespace rv {

std::string DuplicateKey(std::string_view address, DuplicateMode mode) {
  if (mode == DuplicateMode::WholeAddress) return std::string(address);
  const size_t lastDot = address.rfind('.');
  return lastDot == std::string_view::npos ? std::string() : std::string(address.substr(0, lastDot));
}

namespace {

bool AddressCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The key found at [at, at + key size) is a whole address or the first
// three groups of one, not a piece of a longer number.
bool MatchesAt(std::string_view log, size_t at, size_t size, DuplicateMode mode) {
  if (at > 0 && AddressCharacter(log[at - 1])) return false;
  const size_t end = at + size;
  if (mode == DuplicateMode::WholeAddress) return end == log.size() || !AddressCharacter(log[end]);
  return end + 1 < log.size() && log[end] == '.' && Digit(log[end + 1]);
}

}  // namespace

bool LogHolds(std::string_view log, std::string_view key, DuplicateMode mode) {
  const size_t m = key.size();
  if (m == 0 || m > log.size()) return false;
  // Addresses mostly begin with "1" or "2", the commonest digits of a log of
  // addresses; a key's last digit is far rarer, so candidates are found by it
  // (a byte search), then compared whole.
  const char* const begin = log.data();
  const char* const end = begin + log.size();
  for (const char* p = begin + m - 1; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, key[m - 1], static_cast<size_t>(end - p)));
    if (!p) return false;
    const size_t at = static_cast<size_t>(p + 1 - begin) - m;
    if (std::memcmp(begin + at, key.data(), m - 1) == 0 && MatchesAt(log, at, m, mode)) return true;
  }
  return false;
}

bool DuplicateIpFilter(App& app, const std::string& address, LedgerUse* ledger) {
  Form& w = app.DynamicWindow();
  if (!w.Checked(ctl::kDuplicateFilter)) return false;
  const DuplicateMode mode =
      w.Checked(ctl::kCompareThreeParts) ? DuplicateMode::FirstThreeGroups : DuplicateMode::WholeAddress;
  const std::string key = DuplicateKey(address, mode);
  app.state.duplicateKey.Set(key);
  // One look at the log as it is now, without copying its megabytes; other
  // workers may append to it.
  const bool inLog =
      w.ReadText(ctl::kResultsLog, [&key, mode](std::string_view log) { return LogHolds(log, key, mode); });
  if (!inLog && !(ledger && ledger->Holds(address, mode == DuplicateMode::FirstThreeGroups, app.rt().LocalNow())))
    return false;
  const std::string text = "本次IP：" + address +
                           (mode == DuplicateMode::FirstThreeGroups ? "【前三段】" : "") +
                           "为重复IP，正在为您断开，重新连接获取新IP...";
  Report(app, Line::Dynamic, text, "\r\n" + text + "\r\n");
  if (ledger && ledger->RepeatGivesUp()) {
    // The provider keeps handing out used addresses: redialing on would
    // only hammer it. The line stays as it is until the user acts.
    const std::string giveUp = GiveUpText(ledger->giveUpAfter());
    Report(app, Line::Dynamic, giveUp, giveUp + "\r\n");
    return true;
  }
  LineSession& session = app.Session(Line::Dynamic);
  WorkerBinding* binding = CurrentBinding();
  if (binding && &binding->session() == &session) {
    if (session.Wait(binding->ticket(), 500)) StartReconnectForNewAddress(app);
  } else {
    PumpingWait(app.rt(), 500);
    if (!session.Stopped()) StartReconnectForNewAddress(app);
  }
  return true;
}

}  // namespace rv
