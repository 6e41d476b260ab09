/*
 * Reads the [Ledger] section of the control file and, when that turns the ledger on, loads the
 * ledger file and shares one LedgerUse among the duplicate filter hook and both sessions' address
 * listeners. With the ledger off, only the notice is returned and no hook or listener is set.
 */
#include "control/ledger_start.h"

#include "control/control_file.h"
#include "dynamic/duplicate_filter.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace rv {

LedgerStart StartLedger(App& app) {
  FilesApi& files = *app.platform.files;
  const std::string dir = app.config.programDir;
  const LedgerSettings settings =
      ParseLedgerSection(files.ReadWhole(dir + "\\" + kControlFileName, kMaxControlFileBytes + 1));
  LedgerStart start;
  start.notice = LedgerNotice(settings);
  if (!settings.On()) return start;
  auto ledger = std::make_unique<Ledger>(files, dir + "\\" + kLedgerFileName);
  // The report page's rows are kept from a day before its window on.
  ledger->Load(WindowStart(app.rt().LocalNow(), settings.days) - kSecondsPerDay);
  start.use = std::make_shared<LedgerUse>(std::move(ledger), settings.days, settings.giveUpAfter);
  std::shared_ptr<LedgerUse> use = start.use;
  // Each lambda holds its own shared_ptr copy, so the LedgerUse lives on after StartLedger
  // returns, for as long as the hook or a listener is kept.
  app.hooks.duplicateIpFilter = [use](App& a, const std::string& address) {
    return DuplicateIpFilter(a, address, use.get());
  };
  for (Line line : {Line::Static, Line::Dynamic})
    app.Session(line).SetAddressListener([use, line](const AddressRecord& record) { use->Record(line, record); });
  return start;
}

}  // namespace rv
