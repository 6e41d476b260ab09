#include "ui/skin.h"

#include <memory>
#include <string>

#include "core/app.h"
#include "platform/module_api.h"
#include "resources/embedded.h"
#include "ui/memory_dll_loader.h"

namespace rv {

namespace {

struct Skin {
  explicit Skin(ModuleApi& modules) : loader(modules) {}
  MemoryDllLoader loader;
  std::string data;
};

// No password, no colour adjustments; the result says nothing the program
// would act on.
void AttachSkin(ModuleApi& modules, const Skin& skin) {
  const uintptr_t attach = skin.loader.GetExportAddress("SkinH_AttachRes");
  if (attach == 0) return;
  modules.CallAttachSkin(attach, reinterpret_cast<const uint8_t*>(skin.data.data()),
                         static_cast<int>(skin.data.size()), nullptr, 0, 0, 0);
}

}  // namespace

void InstallSkin(App& app, std::string_view libraryImage, std::string_view skinData) {
  ModuleApi* modules = app.platform.modules;
  if (!modules) return;
  // Lives as long as the hooks, which live as long as the program.
  auto skin = std::make_shared<Skin>(*modules);
  skin->data.assign(skinData);
  skin->loader.LoadFromBytes(reinterpret_cast<const uint8_t*>(libraryImage.data()), libraryImage.size());
  app.state.skinLoader = &skin->loader;
  app.hooks.attachSkin = [modules, skin](App&) { AttachSkin(*modules, *skin); };
}

void WireSkin(App& app) {
  const std::string_view library = EmbeddedFile(kSkinLibraryFile);
  if (library.empty()) return;
  InstallSkin(app, library, EmbeddedFile(kSkinDataFile));
}

}  // namespace rv
