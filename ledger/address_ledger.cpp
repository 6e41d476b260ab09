#include "ledger/address_ledger.h"

#include "control/session_control.h"
#include "dynamic/duplicate_filter.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace rv {

bool LedgerUse::RepeatGivesUp() {
  const int repeats = ++repeatsInARow_;
  if (giveUpAfter_ <= 0 || repeats % giveUpAfter_ != 0) return false;
  giveUps_.fetch_add(1);
  return true;
}

void LedgerUse::Record(Line line, const AddressRecord& record) {
  if (record.address.empty()) return;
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

LedgerStart StartLedger(App& app) {
  FilesApi& files = *app.platform.files;
  const std::string dir = app.config.programDir;
  const LedgerSettings settings =
      ParseLedgerSection(files.ReadWhole(dir + "\\" + kControlFileName, kMaxControlFileBytes + 1));
  LedgerStart start;
  start.notice = LedgerNotice(settings);
  if (!settings.On()) return start;
  auto ledger = std::make_unique<Ledger>(files, dir + "\\" + kLedgerFileName);
  ledger->Load();
  start.use = std::make_shared<LedgerUse>(std::move(ledger), settings);
  std::shared_ptr<LedgerUse> use = start.use;
  app.hooks.duplicateIpFilter = [use](App& a, const std::string& address) {
    return DuplicateIpFilter(a, address, use.get());
  };
  for (Line line : {Line::Static, Line::Dynamic})
    app.Session(line).SetAddressListener([use, line](const AddressRecord& record) { use->Record(line, record); });
  return start;
}

}  // namespace rv
