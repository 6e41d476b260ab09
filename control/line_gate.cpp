/*
 * Serialises connects, rotations and disconnects through one mutex and one condition variable.
 * Change and Disconnect take the lock and pass their own slot to Share. Share either starts the
 * call itself or waits for the run already in that slot and returns that run's answer. When the
 * call ends, the slot is cleared and every waiter is woken, so the next request starts a fresh
 * run.
 */
#include "control/line_gate.h"

#include <chrono>
#include <exception>

namespace rv {

template <typename Call>
RotationAnswer LineGate::Share(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run>& slot, int waitS, Call call) {
  // Copying the slot keeps this Run alive for the waiter after the starter resets the slot. A
  // waitS of 0 or less waits with no limit, which is how Disconnect shares.
  if (const std::shared_ptr<Run> running = slot) {
    const auto ended = [&] { return running->done; };
    ++running->sharing;
    bool done = true;
    if (waitS <= 0) ended_.wait(lock, ended);
    else done = ended_.wait_for(lock, std::chrono::seconds(waitS), ended);
    --running->sharing;
    if (!done)
      return Refused(504, std::string("no answer within ").append(std::to_string(waitS)) + " s; the line goes on with it");
    return running->answer;
  }
  const auto run = std::make_shared<Run>();
  slot = run;
  // The lock is released while the call runs, so joiners, Sharing and a disconnect can get in
  // meanwhile.
  lock.unlock();
  RotationAnswer answer;
  try {
    answer = call();
  } catch (const std::exception&) {
    answer = Refused(500, "the program failed while driving the line");
  }
  lock.lock();
  run->answer = answer;
  run->done = true;
  slot.reset();
  ended_.notify_all();
  return answer;
}

template <typename Call>
RotationAnswer LineGate::Change(int timeoutS, Call call) {
  std::unique_lock<std::mutex> lock(mutex_);
  // This check runs before Share, so a disconnect in progress refuses new changes but never waits
  // on them.
  if (disconnect_) return Refused(409, "a disconnect is under way");
  return Share(lock, change_, timeoutS, call);
}

RotationAnswer LineGate::Rotate(int timeoutS) {
  return Change(timeoutS, [&] { return line_.Rotate(timeoutS); });
}

RotationAnswer LineGate::Connect(int timeoutS) {
  return Change(timeoutS, [&] { return line_.Connect(timeoutS); });
}

int LineGate::Sharing() {
  std::lock_guard<std::mutex> lock(mutex_);
  return change_ ? change_->sharing : 0;
}

RotationAnswer LineGate::Disconnect() {
  std::unique_lock<std::mutex> lock(mutex_);
  return Share(lock, disconnect_, 0, [&] { return line_.Disconnect(); });
}

}  // namespace rv
