#include "sandbox/provider.h"

#include "platform/sandbox/sandbox_wire.h"
#include "sandbox/control_guard.h"
#include "sandbox/echo_commands.h"
#include "sandbox/vpn_scenario.h"

namespace rv::sandbox {

Provider::Provider(EchoTransport sites)
    : key_(NewControlKey()),
      echo_(sites),
      http_(vpn_, key_, [this](const std::string& line) { return RunCommand(line); }) {
  echo_.SetAddressSource([this] {
    PublicAddress a = vpn_.CurrentAddress();
    return std::make_pair(a.address, a.region);
  });
}

Provider::~Provider() { Stop(); }

bool Provider::Start(int port) {
  // The program finds the pages at the service's port + 5: with a free port
  // for the service, one is looked for whose page port is free as well.
  for (int attempt = 0; attempt < (port ? 1 : 20); ++attempt) {
    if (!http_.Start(port)) return false;
    if (pages_.Start(http_.port() + sandbox_wire::kPageSiteOffset)) break;
    http_.Stop();
    if (port || attempt == 19) return false;
  }
  if (!echo_.Start(port ? port + 1 : 0)) {
    pages_.Stop();
    http_.Stop();
    return false;
  }
  if (!lists_.Start(port ? port + sandbox_wire::kListSiteOffset : 0)) {
    echo_.Stop();
    pages_.Stop();
    http_.Stop();
    return false;
  }
  return true;
}

void Provider::Stop() {
  lists_.Stop();
  pages_.Stop();
  echo_.Stop();
  http_.Stop();
}

std::string Provider::Url() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::string Provider::RunCommand(const std::string& line) {
  if (std::optional<std::string> reply = RunVpnDirective(vpn_, line)) return *reply;
  if (std::optional<std::string> reply = http_.RunCommand(line)) return *reply;
  if (std::optional<std::string> reply = RunListCommand(lists_, line)) return *reply;
  if (std::optional<std::string> reply = pages_.RunCommand(line)) return *reply;
  if (line.rfind("address", 0) == 0)
    return "error: the sites report the connection's address; set it with pool or home";
  return RunEchoCommand(echo_, line);
}

bool Provider::LoadScenario(const std::string& text, std::string* error) {
  // The lists' and the pages' lines are run here and blanked for the VPN service's reader,
  // which keeps the line numbers of its errors. Both read the lines alike.
  std::string vpnText;
  int number = 0;
  for (std::string line : ScenarioLines(text)) {
    ++number;
    std::string directive = line.substr(0, line.find('#'));
    std::optional<std::string> reply = RunListCommand(lists_, directive);
    if (!reply) reply = pages_.RunCommand(directive);
    if (reply) {
      if (reply->rfind("error", 0) == 0) {
        if (error) *error = "line " + std::to_string(number) + ": " + reply->substr(7);
        return false;
      }
      line.clear();
    }
    vpnText += line + "\n";
  }
  return sandbox::LoadScenario(vpn_, vpnText, error);
}

}  // namespace rv::sandbox
