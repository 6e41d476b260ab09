#pragma once
// The address ledger at start: rovanta-control.ini's [Ledger] section read,
// and when it turns the ledger on, rovanta-ledger.csv loaded and wired into
// the duplicate filter and both lines' address listeners.
#include <memory>
#include <string>

#include "core/app.h"
#include "ledger/address_ledger.h"

namespace rv {

struct LedgerStart {
  std::shared_ptr<LedgerUse> use;  // null: the ledger is off
  std::string notice;              // what to tell the user at start; empty: nothing
};

// Reads rovanta-control.ini's [Ledger] section; when it turns the ledger on,
// loads rovanta-ledger.csv, has the duplicate filter consult it and has both
// lines' addresses recorded in it (through each session's address listener,
// which the control interface, started after, keeps calling).
LedgerStart StartLedger(App& app);

}  // namespace rv
