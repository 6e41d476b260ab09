#pragma once
// Where sandbox mode finds the provider's web endpoints: the sandbox provider
// serves the server and speed lists on its port + 4 and the provider pages on
// its port + 5 (sandbox/README.md).
#include "core/app.h"

namespace rv {

inline constexpr int kSandboxListSiteOffset = 4;
inline constexpr int kSandboxPageSiteOffset = 5;

// providerPort: the port of the sandbox provider's VPN service.
ProviderEndpoints SandboxProviderEndpoints(int providerPort);

}  // namespace rv
