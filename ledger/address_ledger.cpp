/*
 * Implements LedgerUse's count of repeats in a row and its recording of addresses as ledger rows,
 * along with the give-up text.
 */
#include "ledger/address_ledger.h"

namespace rv {

bool LedgerUse::RepeatGivesUp() {
  const int repeats = ++repeatsInARow_;
  // True on every giveUpAfter-th repeat in a row, not only the first: with 3, repeats 3, 6 and 9
  // each give up. Zero or a negative value never gives up.
  if (giveUpAfter_ <= 0 || repeats % giveUpAfter_ != 0) return false;
  giveUps_.fetch_add(1);
  return true;
}

void LedgerUse::Record(Line line, const AddressRecord& record) {
  // A record without an address writes no row.
  if (record.address.empty()) return;
  // Only a new address from the dynamic line ends the run; static-line rows leave it as it is.
  if (line == Line::Dynamic && !record.repeat) NewAddress();
  ledger_->Append(LedgerRowOf(line, record));
}

std::string GiveUpText(int repeats) {
  return "连续" + std::to_string(repeats) + "次都是重复IP，服务商的IP池似乎已用完，已停止换IP，请稍后再连接。";
}

LedgerRow LedgerRowOf(Line line, const AddressRecord& record) {
  LedgerRow row;
  row.time = record.at;
  row.edition = line == Line::Dynamic ? "dynamic" : "static";
  row.server = record.server;
  row.city = record.city;
  row.protocol = ProtocolName(record.protocol);
  row.address = record.address;
  row.region = record.region;
  row.repeat = record.repeat;
  row.tookMs = record.tookMs;
  return row;
}

}  // namespace rv
