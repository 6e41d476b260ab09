#include "backends/sandbox/sandbox_provider_endpoints.h"

namespace rv {

ProviderEndpoints SandboxProviderEndpoints(const std::string& lists, const std::string& pages) {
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
