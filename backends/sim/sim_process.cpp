/*
 * Records every hidden start and offers its command line to the registered handlers in
 * registration order until one takes it. Starts that carry environment variables are logged with
 * them too. A start reports success whether or not any handler took the command.
 */
#include "backends/sim/sim_process.h"

namespace rv::sim {

bool SimProcess::StartHidden(const std::string& commandLine) {
  if (watch_) watch_("process " + commandLine);
  std::vector<CommandHandler> handlers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(commandLine);
    // The handlers are copied so they run without the lock; a handler may register another without
    // deadlocking, though the new one only sees later starts.
    handlers = handlers_;
  }
  for (auto& h : handlers)
    if (h(commandLine)) break;
  return true;
}

bool SimProcess::StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged here first, then passed on as an ordinary start, so it also appears in Commands.
    withEnvironment_.push_back({commandLine, vars});
  }
  return StartHidden(commandLine);
}

void SimProcess::AddHandler(CommandHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_.push_back(std::move(handler));
}

std::vector<std::string> SimProcess::Commands() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

std::vector<SimProcess::Started> SimProcess::StartsWithEnvironment() {
  std::lock_guard<std::mutex> lock(mutex_);
  return withEnvironment_;
}

}  // namespace rv::sim
