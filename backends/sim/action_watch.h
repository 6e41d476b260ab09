#pragma once
// The visible actions of the simulated platform (a dial, a hang-up, a hidden
// process, a network switch, a note of the alarm, a message box, a page
// opened), each reported on the thread that acts, so that a test can check
// who acted: a worker of a run that has ended must do none of them.
#include <functional>
#include <string>

namespace rv::sim {

// Set before the program's threads start; called without the backend's lock.
using ActionWatch = std::function<void(const std::string& action)>;

}  // namespace rv::sim
