/*
 * Routes hidden process starts in sandbox mode. The rasphone hang-up and remove commands and the
 * two ipconfig commands become provider requests, and every other command goes to the real process
 * API.
 */
#include "backends/sandbox/sandbox_process.h"

#include "platform/sandbox/sandbox_wire.h"

namespace rv {

SandboxProcess::SandboxProcess(ProcessApi& real, SandboxClient provider)
    : real_(real), provider_(std::move(provider)) {}

bool SandboxProcess::Ask(const std::string& path, const std::string& param, const std::string& value) {
  auto reply = provider_.Ask(path, {{param, value}}, kRequestMs);
  // Success only when the first reply line is exactly "result 0"; no reply or any other answer is
  // failure.
  return reply && !reply->empty() && reply->front().size() == 2 && reply->front()[0] == "result" &&
         reply->front()[1] == "0";
}

bool SandboxProcess::StartHidden(const std::string& commandLine) {
  // Matching is by exact, case-sensitive prefix, so "rasphone -h My VPN" sends entry "My VPN".
  static const std::string kHangUp = "rasphone -h ", kRemove = "rasphone -r ";
  // The tool takes the rest of the line as the entry name, as it was typed.
  if (commandLine.rfind(kHangUp, 0) == 0)
    return Ask("/ras/hangup-entry", "entry", commandLine.substr(kHangUp.size()));
  if (commandLine.rfind(kRemove, 0) == 0)
    return Ask("/ras/remove-entry", "entry", commandLine.substr(kRemove.size()));
  if (commandLine == "ipconfig /release") return Ask("/net/ipconfig", "op", "release");
  if (commandLine == "ipconfig /renew") return Ask("/net/ipconfig", "op", "renew");
  return real_.StartHidden(commandLine);
}

bool SandboxProcess::StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) {
  // Always forwarded to the real process API, whatever the command.
  return real_.StartHiddenWithEnvironment(commandLine, vars);
}

}  // namespace rv
