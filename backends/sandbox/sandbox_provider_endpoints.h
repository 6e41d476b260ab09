#pragma once
// Where sandbox mode finds the provider's web endpoints: the sandbox
// provider's list site serves the server and speed lists, its page site the
// provider pages (sandbox/README.md).
#include <string>

#include "core/app.h"

namespace rv {

// lists, pages: "http://127.0.0.1:PORT" of the two sites.
ProviderEndpoints SandboxProviderEndpoints(const std::string& lists, const std::string& pages);

}  // namespace rv
