#pragma once
// The ledger as the running program uses it: told of every address either
// line's query finds, asked by the duplicate filter, and the count of
// repeats in a row after which the dynamic line stops rotating.
// (control/ledger_start.h reads rovanta-control.ini and wires it in.)
#include <atomic>
#include <memory>
#include <string>

#include "core/app.h"
#include "ledger/ledger.h"

namespace rv {

class LedgerUse {
 public:
  LedgerUse(std::unique_ptr<Ledger> ledger, int days, int giveUpAfter)
      : ledger_(std::move(ledger)), days_(days), giveUpAfter_(giveUpAfter) {}

  Ledger& ledger() { return *ledger_; }
  int days() const { return days_; }
  int giveUpAfter() const { return giveUpAfter_; }

  // Within the reuse window: the address, or its first three groups.
  bool Holds(const std::string& address, bool threeGroups, const LocalTime& now) const {
    return ledger_->Holds(address, threeGroups, now, days_);
  }
  // The filter turned an address away: true when that makes GiveUpAfter
  // repeats in a row, and the line should stop rotating.
  bool RepeatGivesUp();
  // A new address ends the run of repeats.
  void NewAddress() { repeatsInARow_ = 0; }
  // How often the line gave up so far (a rotation waiting for an address
  // compares it before and after).
  int64_t GiveUps() const { return giveUps_.load(); }

  // A row of the ledger for an address the line's query found.
  void Record(Line line, const AddressRecord& record);

 private:
  std::unique_ptr<Ledger> ledger_;
  const int days_;
  const int giveUpAfter_;
  std::atomic<int> repeatsInARow_{0};
  std::atomic<int64_t> giveUps_{0};
};

// What the line says when it gives up, in the message line and the log.
std::string GiveUpText(int repeats);

// The row of an address record of `line`.
LedgerRow LedgerRowOf(Line line, const AddressRecord& record);

}  // namespace rv
