#include "platform/sandbox/sandbox_provider_endpoints.h"

#include <string>

namespace rv {

ProviderEndpoints SandboxProviderEndpoints(int providerPort) {
  const std::string lists = "http://127.0.0.1:" + std::to_string(providerPort + kSandboxListSiteOffset);
  const std::string pages = "http://127.0.0.1:" + std::to_string(providerPort + kSandboxPageSiteOffset);
  ProviderEndpoints e;
  e.serverList = lists + "/serverlist";
  e.speedList = lists + "/speedlist";
  e.switchPage = pages + "/switch";
  e.noticePage = pages + "/notice";
  e.topUpPage = pages + "/topup";
  e.tutorialPage = pages + "/tutorial";
  e.accountQueryFirst = pages + "/account?user=";
  e.accountQueryMiddle = "&password=";
  return e;
}

}  // namespace rv
