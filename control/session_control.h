#pragma once
// The control interface's line: the session of the line the program
// presents, driven through the same flows as the window's buttons and read
// through its typed state, never through the window's texts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/line_control.h"
#include "core/app.h"

namespace rv {

class LedgerUse;

class SessionControl final : public LineControl {
 public:
  explicit SessionControl(App& app, std::shared_ptr<LedgerUse> ledger = nullptr);
  Line line() const { return line_; }

  ControlStatus Status() override;
  RotationAnswer Rotate(int timeoutS) override;
  RotationAnswer Connect(int timeoutS) override;
  RotationAnswer Disconnect() override;
  std::optional<std::vector<ServerRow>> Servers() override;
  std::vector<AddressRow> Addresses() override;
  std::optional<LedgerView> Ledger() override;
  std::optional<LedgerSummary> LedgerReport() override;

  // Every verified new address of the line (a rotation's, a connect's, a
  // cycle's): what the OnNewAddress command is told.
  std::optional<NewAddress> NewAddressOf(const AddressRecord& record);

 private:
  enum class Change { Connect, Rotate };
  // Runs on a thread of the program's runtime, so that its waits are the
  // program's (virtual in the simulator); the server's thread waits for it.
  RotationAnswer OnProgramThread(int waitS, std::function<RotationAnswer()> work);
  RotationAnswer Drive(Change change, int timeoutS);
  std::optional<RotationAnswer> Refusal(Change change);
  void Start(Change change);
  RotationAnswer AwaitVerifiedAddress(int64_t startMs, int64_t deadlineMs, int64_t seenAddresses,
                                      const std::string& previous, uint64_t dialBefore);

  App& app_;
  const Line line_;
  LineSession& session_;
  std::shared_ptr<LedgerUse> ledger_;  // null: the address ledger is off
};

// Starts the control interface when rovanta-control.ini turns it on, over
// the line the program presents; it lives as long as the process, and every
// verified new address starts the OnNewAddress command. With the address
// ledger on, its line's addresses still go into the ledger, and a rotation
// the ledger's GiveUpAfter ends is answered 503. Returns what to tell the
// user at start (empty: nothing).
std::string StartScriptControl(App& app, std::shared_ptr<LedgerUse> ledger = nullptr);

}  // namespace rv
