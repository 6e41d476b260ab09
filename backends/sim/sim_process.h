#pragma once
// Hidden process start for the simulated platform: every command line is
// recorded; commands a simulated service understands ("rasphone -h NAME",
// "ipconfig /release" ...) are handed to it, as the real tools would act.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backends/sim/action_watch.h"
#include "platform/process.h"

namespace rv::sim {

class SimProcess final : public ProcessApi {
 public:
  // A handler returns true when it took the command.
  using CommandHandler = std::function<bool(const std::string& commandLine)>;
  struct Started {
    std::string commandLine;
    EnvironmentVars vars;
  };

  bool StartHidden(const std::string& commandLine) override;
  // Recorded with its variables, and handed to the handlers as any start.
  bool StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) override;
  void AddHandler(CommandHandler handler);
  std::vector<std::string> Commands();
  // The starts that carried variables, in order.
  std::vector<Started> StartsWithEnvironment();
  void WatchActions(ActionWatch watch) { watch_ = std::move(watch); }

 private:
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<Started> withEnvironment_;
  std::vector<CommandHandler> handlers_;
  ActionWatch watch_;
};

}  // namespace rv::sim
