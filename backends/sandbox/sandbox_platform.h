#pragma once
// The program's sandbox mode: the Remote Access Service, the phonebook tool
// and ipconfig go to the sandbox provider; the network connections and the
// browser stores are simulated in the sandbox folder; the IP-echo sites and
// the provider's web endpoints (lists and pages) are the sandbox provider's,
// and so is the shell: the links it would open are recorded there instead.
// Everything else (windows, HTTP, files, message boxes, MIDI) stays the real
// platform's.
#include <memory>

#include "core/app.h"
#include "platform/folder_browser_store.h"
#include "backends/sandbox/sandbox_net_connections.h"
#include "backends/sandbox/sandbox_process.h"
#include "backends/sandbox/sandbox_ras.h"
#include "backends/sandbox/sandbox_settings.h"
#include "backends/sandbox/sandbox_shell.h"

namespace rv {

class SandboxPlatform {
 public:
  // real: the platform to build on (its runtime, HTTP and process start are used).
  SandboxPlatform(const Platform& real, const SandboxSettings& settings);

  // Replaces the sandboxed backends of `platform` and the echo sites and
  // provider endpoints of `config`.
  void Apply(Platform& platform, Config& config);

  SandboxRas& ras() { return ras_; }

 private:
  SandboxPlatform(const Platform& real, const SandboxSettings& settings, std::shared_ptr<SandboxKey> key);

  SandboxSettings settings_;
  SandboxRas ras_;
  SandboxProcess process_;
  SandboxNetConnections net_;
  FolderBrowserStore browser_;
  SandboxShell shell_;
};

}  // namespace rv
