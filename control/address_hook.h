#pragma once
// OnNewAddress of rovanta-control.ini: after each verified new address the
// command line is started hidden, told of the address in its environment
// (ROVANTA_ADDRESS, ROVANTA_REGION, ROVANTA_SERVER, ROVANTA_PREVIOUS,
// ROVANTA_TOOK_MS). It is started by a worker of its own and never waited
// for, so a command that is slow to start, fails or never ends holds
// nothing up.
#include <string>

#include "control/line_control.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace rv {

class NewAddressHook {
 public:
  NewAddressHook(std::string commandLine, Runtime& runtime, ProcessApi& process)
      : commandLine_(std::move(commandLine)), runtime_(runtime), process_(process) {}

  // Nothing when no command is set.
  void Run(const NewAddress& address);

  static EnvironmentVars Variables(const NewAddress& address);

 private:
  const std::string commandLine_;
  Runtime& runtime_;
  ProcessApi& process_;
};

}  // namespace rv
