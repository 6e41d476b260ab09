/*
 * Builds sandbox backends on top of the real platform and, through Apply, swaps them and the
 * sandbox endpoints into the platform and config. Both provider clients share one key object. The
 * network and browser stores live in folders created during construction. The platform keeps
 * pointers to this object's members, so the object must outlive it.
 */
#include "backends/sandbox/sandbox_platform.h"

#include <functional>

#include "backends/sandbox/sandbox_provider_endpoints.h"
#include "platform/files.h"
#include "platform/local_files.h"

namespace rv {

namespace {

// The folder, made when missing; "/" joins work on every system.
std::string Prepared(const std::string& folder) {
  MakeLocalFolders(folder);
  return folder;
}

// The key of the settings, read again from the key file when the provider
// stops taking it.
std::shared_ptr<SandboxKey> KeyOf(const Platform& real, const SandboxSettings& settings) {
  std::function<std::string()> reread;
  // A reread is possible only with real file access and a named key file; otherwise the key stays
  // as parsed at start.
  if (real.files && !settings.keyFile.empty())
    reread = [files = real.files, path = settings.keyFile] {
      return ParseSandboxKey(files->ReadWhole(path, sandbox_wire::kMaxKeyFileBytes));
    };
  return std::make_shared<SandboxKey>(settings.key, std::move(reread));
}

}  // namespace

// Delegates so that KeyOf runs once and the RAS and process clients share the same key.
SandboxPlatform::SandboxPlatform(const Platform& real, const SandboxSettings& settings)
    : SandboxPlatform(real, settings, KeyOf(real, settings)) {}

SandboxPlatform::SandboxPlatform(const Platform& real, const SandboxSettings& settings,
                                 std::shared_ptr<SandboxKey> key)
    : settings_(settings),
      ras_(SandboxClient(*real.http, settings.provider, key), *real.runtime),
      process_(*real.process, SandboxClient(*real.http, settings.provider, key)),
      net_(Prepared(settings.folder)),
      browser_(Prepared(settings.folder + "/browser")),
      shell_(*real.http, settings.pages) {
  // Runs after Prepared has made the browser folder in the member initializer.
  browser_.CreateLayout();
}

// Points the platform at this object's backends and replaces the echo sites and provider endpoints
// with the sandbox ones.
void SandboxPlatform::Apply(Platform& platform, Config& config) {
  platform.ras = &ras_;
  platform.process = &process_;
  platform.netConnections = &net_;
  platform.browserStore = &browser_;
  platform.shell = &shell_;
  config.ipEchoPageA = settings_.ipEchoPageA;
  config.ipEchoServiceB = settings_.ipEchoServiceB;
  config.provider = SandboxProviderEndpoints(settings_.lists, settings_.pages);
}

}  // namespace rv
