// The skin library mapped at start-up and attached at each main window's
// creation, on the simulated platform with a library image written by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/embedded.h"
#include "support/pe_image.h"
#include "support/world.h"
#include "ui/memory_dll_loader.h"
#include "ui/skin.h"

namespace rv {
namespace {

// Builds a library image of the native kind that exports exactly the named routines, and returns
// its bytes as a string.
std::string SkinLibrary(std::vector<std::string> exports) {
  testing::PeImageSpec spec;
  spec.kind = NativeImageKind();
  spec.exports = std::move(exports);
  const auto bytes = testing::BuildPeImage(spec).bytes;
  return {bytes.begin(), bytes.end()};
}

struct SkinnedWorld {
  explicit SkinnedWorld(const std::string& library) {
    w.app.platform.modules = &modules;
    // Runs InstallSkin with the given library bytes and the embedded skin data before the start.
    // An empty string therefore stands for no library.
    w.beforeStart = [this, library](App& app) { InstallSkin(app, library, EmbeddedFile(kSkinDataFile)); };
  }
  testing::FakeModuleApi modules;
  test::World w;
};

class SkinAttach : public ::testing::TestWithParam<Edition> {};

TEST_P(SkinAttach, AttachesTheEmbeddedSkinAtEachMainWindowsCreation) {
  SkinnedWorld s(SkinLibrary({"SkinH_Attach", "SkinH_AttachRes", "SkinH_Detach"}));
  s.w.Start(GetParam());
  s.w.Run(1000);
  const MemoryDllLoader* loader = s.w.app.state.skinLoader;
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->Base(), 0u);
  // The static edition creates one main window and the dynamic edition creates two, so attach runs
  // once per window.
  const size_t windows = GetParam() == Edition::Static ? 1 : 2;
  ASSERT_EQ(s.modules.attachCalls.size(), windows);
  for (const auto& call : s.modules.attachCalls) {
    // Each attach calls SkinH_AttachRes at its address in the mapped image, passing the embedded
    // data, no password and zero hue, saturation and brightness.
    EXPECT_EQ(call.procedure, loader->GetExportAddress("SkinH_AttachRes"));
    EXPECT_EQ(call.data, EmbeddedFile(kSkinDataFile));
    EXPECT_EQ(call.password, nullptr);
    EXPECT_EQ(call.hue, 0);
    EXPECT_EQ(call.saturation, 0);
    EXPECT_EQ(call.brightness, 0);
  }
  // Attached once and never detached: the library stays for the whole run.
  ASSERT_EQ(s.modules.entryCalls.size(), 1u);
  EXPECT_EQ(s.modules.entryCalls[0].reason, 1u);
}

INSTANTIATE_TEST_SUITE_P(Editions, SkinAttach, ::testing::Values(Edition::Static, Edition::Dynamic),
                         [](const auto& info) { return info.param == Edition::Static ? "Static" : "Dynamic"; });

TEST(Skin, WithoutAUsableLibraryTheProgramStartsUnskinned) {
  std::string damaged = SkinLibrary({"SkinH_AttachRes"});
  // Overwriting the first byte spoils the image header, so it can no longer be mapped.
  damaged[0] = 'X';
  struct Case {
    const char* what;
    std::string library;
  } cases[] = {
      {"no library", ""},
      {"a damaged library", damaged},
      {"a library without the attach routine", SkinLibrary({"SkinH_Attach", "SkinH_Detach"})},
  };
  for (const Case& c : cases) {
    SkinnedWorld s(c.library);
    s.w.Start(Edition::Dynamic);
    s.w.Run(1000);
    EXPECT_TRUE(s.modules.attachCalls.empty()) << c.what;
    EXPECT_TRUE(s.w.W("DynamicLineWindow").WindowVisible()) << c.what;
    // In every case the window still shows and the process keeps running, only without a skin.
    EXPECT_FALSE(s.w.sched.ProcessEnded()) << c.what;
  }
}

}  // namespace
}  // namespace rv
