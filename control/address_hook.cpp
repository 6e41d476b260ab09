/*
 * Starts the configured command hidden on a worker, with the new address passed in its
 * environment.
 */
#include "control/address_hook.h"

namespace rv {

EnvironmentVars NewAddressHook::Variables(const NewAddress& address) {
  return {{"ROVANTA_ADDRESS", address.address},
          {"ROVANTA_REGION", address.region},
          {"ROVANTA_SERVER", address.server},
          {"ROVANTA_PREVIOUS", address.previous},
          {"ROVANTA_TOOK_MS", std::to_string(address.tookMs)}};
}

void NewAddressHook::Run(const NewAddress& address) {
  if (commandLine_.empty()) return;
  // The line and the variables are copied into the task because the worker may run after `address`
  // is gone; process_ is captured by reference and must outlive the worker.
  runtime_.StartWorker([&process = process_, line = commandLine_, vars = Variables(address)] {
    process.StartHiddenWithEnvironment(line, vars);
  });
}

}  // namespace rv
