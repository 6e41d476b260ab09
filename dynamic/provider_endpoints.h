#pragma once
// The provider's web endpoints as the program stores them: protected strings
// under one key, deciphered once at start-up into Config::provider.
#include "core/app.h"

namespace rv {

// The key of every stored provider address.
inline constexpr const char* kProviderKey = "qzvmek";

// The stored addresses deciphered. By default they name reserved placeholder
// hosts, so an unconfigured program contacts no one; sandbox mode points
// them at the sandbox provider.
ProviderEndpoints StoredProviderEndpoints();

}  // namespace rv
