#pragma once
// The skin: the program's own skin library, mapped from memory at start-up,
// attached to each main window as it is created.
#include <string_view>

namespace rv {

struct App;

// File names of the embedded skin library and skin data.
constexpr const char* kSkinLibraryFile = "rvskin.dll";
constexpr const char* kSkinDataFile = "skin.rvs";

// The skin library's count of what it holds, asked only by the tests:
// int WINAPI (int which), `which` 0 for its GDI objects, 1 for its USER objects.
constexpr const char* kSkinHeldObjectsExport = "RvSkinHeldObjects";

// Maps `libraryImage` into the session's skin loader and plugs the attach of
// `skinData` into the start-up. A library that cannot be mapped, or lacks its
// attach routine, leaves the program unskinned.
void InstallSkin(App& app, std::string_view libraryImage, std::string_view skinData);

// InstallSkin with the embedded library and skin; nothing when the program
// carries no skin library (the host build) or the platform cannot map one.
void WireSkin(App& app);

}  // namespace rv
