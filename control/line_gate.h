#pragma once
// Keeps the interface's connects, rotations and disconnects in order:
//  - one connect or rotation at a time: a rotate or connect request that
//    arrives while one runs gets that one's answer (both end with the line
//    connected on a verified new address), waiting at most its own time-out;
//  - a disconnect goes through at once, also during a rotation (the line
//    ends that rotation with a 409); disconnects that overlap share one;
//  - a rotate or connect that arrives while a disconnect runs is refused
//    with 409.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "control/line_control.h"

namespace rv {

class LineGate {
 public:
  explicit LineGate(LineControl& line) : line_(line) {}

  RotationAnswer Rotate(int timeoutS);
  RotationAnswer Connect(int timeoutS);
  RotationAnswer Disconnect();
  // How many requests wait for the connect or rotation under way besides the one that started it.
  int Sharing();

 private:
  struct Run {
    bool done = false;
    int sharing = 0;
    RotationAnswer answer;
  };
  template <typename Call>
  RotationAnswer Change(int timeoutS, Call call);
  // Runs `call` as the run in `slot`, or waits for the one already there.
  template <typename Call>
  RotationAnswer Share(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run>& slot, int waitS, Call call);

  LineControl& line_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::shared_ptr<Run> change_;      // the connect or rotation under way
  std::shared_ptr<Run> disconnect_;  // the disconnect under way
};

}  // namespace rv
