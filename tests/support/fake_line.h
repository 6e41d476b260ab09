#pragma once
// A line for the control interface's tests: fixed answers, counted calls,
// and rotations that can be held until the test lets them end.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "control/line_control.h"

namespace rv::test {

class FakeLine final : public LineControl {
 public:
  // What the line answers from now on (the answer of every Rotate and Connect).
  void SetStatus(ControlStatus status) { Locked([&] { status_ = std::move(status); }); }
  void SetAnswer(RotationAnswer answer) { Locked([&] { answer_ = std::move(answer); }); }
  void SetServers(std::optional<std::vector<ServerRow>> rows) { Locked([&] { servers_ = std::move(rows); }); }
  void SetAddresses(std::vector<AddressRow> rows) { Locked([&] { addresses_ = std::move(rows); }); }
  void SetLedger(std::optional<LedgerView> ledger) { Locked([&] { ledger_ = std::move(ledger); }); }

  ControlStatus Status() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
  }
  RotationAnswer Rotate(int timeoutS) override { return Change(rotations_, timeoutS); }
  RotationAnswer Connect(int timeoutS) override { return Change(connects_, timeoutS); }
  // Ends a held rotation with 409, as the line does when it is told to stop.
  RotationAnswer Disconnect() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++disconnects_;
    if (holdDisconnect_) changed_.wait(lock, [&] { return !holdDisconnect_; });
    stopped_ = true;
    changed_.notify_all();
    return {};
  }
  std::optional<std::vector<ServerRow>> Servers() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return servers_;
  }
  std::vector<AddressRow> Addresses() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_;
  }
  std::optional<LedgerView> Ledger() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return ledger_;
  }

  // Rotations and connects wait until Release (or a disconnect).
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // A disconnect waits until ReleaseDisconnect.
  void HoldDisconnect(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdDisconnect_ = hold;
    changed_.notify_all();
  }
  int Rotations() { return Count(rotations_); }
  int Connects() { return Count(connects_); }
  int Disconnects() { return Count(disconnects_); }
  int LastTimeoutS() { return Count(lastTimeoutS_); }
  // Waits (a few seconds at most) until `calls` returns at least `n`.
  bool AwaitCount(int (FakeLine::*calls)(), int n) {
    for (int i = 0; i < 5000 && (this->*calls)() < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return (this->*calls)() >= n;
  }

 private:
  RotationAnswer Change(int& calls, int timeoutS) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++calls;
    lastTimeoutS_ = timeoutS;
    stopped_ = false;
    changed_.wait(lock, [&] { return !held_ || stopped_; });
    if (stopped_) return {409, "a disconnect is under way", {}, {}, {}, {}, {}, 0, 0, 0, 0, 0};
    return answer_;
  }
  template <typename Change>
  void Locked(Change change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change();
  }
  int Count(const int& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return value;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, holdDisconnect_ = false, stopped_ = false;
  int rotations_ = 0, connects_ = 0, disconnects_ = 0, lastTimeoutS_ = 0;
  ControlStatus status_;
  RotationAnswer answer_;
  std::optional<std::vector<ServerRow>> servers_;
  std::vector<AddressRow> addresses_;
  std::optional<LedgerView> ledger_;
};

}  // namespace rv::test
