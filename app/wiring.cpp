#include "app/wiring.h"

#include "dynamic/server_list.h"
#include "dynamic/advanced_settings.h"
#include "dynamic/dynamic_connect.h"
#include "dynamic/provider_pages.h"
#include "iplookup/public_ip_query.h"
#include "netenv/netenv.h"
#include "supervision/supervision.h"
#include "ui/skin.h"
#include "ui/wire_forms.h"
#include "ui/window_shell.h"

namespace rv {

void WireProgram(App& app) {
  // Each subsystem adds its Wire...() call here, above WireForms.
  WireSupervision(app);
  WireIpLookup(app);
  WireNetEnv(app);
  WireServerList(app);
  WireSettings(app);
  WireDynamicConnect(app);
  WireProviderPages(app);
  WireSkin(app);
  WireWindowShell(app);

  // Last: it extends the creation steps plugged in above with the tooltips.
  WireForms(app);
}

}  // namespace rv
