/*
 * Asks the provider's page site to record the target; success only when the reply's first line is
 * exactly "result 0".
 */
#include "backends/sandbox/sandbox_shell.h"

#include "platform/sandbox/sandbox_wire.h"

namespace rv {

bool SandboxShell::Open(const std::string& target) {
  if (target.empty()) return false;
  auto reply = sandbox_wire::ParseReply(
      http_.Get(sandbox_wire::Url(pageSite_, "/shell/open", {{"target", target}}), {}, kRequestMs));
  return reply && !reply->empty() && reply->front() == sandbox_wire::Words{"result", "0"};
}

}  // namespace rv
