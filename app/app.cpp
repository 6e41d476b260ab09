/*
 * Builds the process-wide App. It owns two dialers and the adapter toolkit, and hands the shared
 * state plain pointers to them. It attaches both sessions to the platform runtime and loads the
 * stored provider endpoints into the config.
 */
#include "core/app.h"

#include "dynamic/provider_endpoints.h"
#include "netenv/adapter_toolkit.h"
#include "vpn/vpn.h"

namespace rv {

// The session's utility objects live as long as the process.
App::App()
    : staticDialer(std::make_unique<DialupKit>(*this)),
      dynamicDialer(std::make_unique<DialupKit>(*this)),
      adapterToolkit(std::make_unique<AdapterToolkit>(*this)) {
  state.staticDialer = staticDialer.get();
  state.dynamicDialer = dynamicDialer.get();
  state.adapters = adapterToolkit.get();
  state.staticSession.Attach(&platform.runtime);
  state.dynamicSession.Attach(&platform.runtime);
  config.provider = StoredProviderEndpoints();
}

App::~App() = default;

}  // namespace rv
