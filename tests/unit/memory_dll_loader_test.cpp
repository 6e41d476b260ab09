// The in-memory library loader on images written byte by byte, and on the
// program's own skin library as the Windows builds make it.
#include "ui/memory_dll_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/pe_image.h"

namespace rv {
namespace {

using testing::BuildPeImage;
using testing::ExactCopy;
using testing::FakeModuleApi;
using testing::PeImage;
using testing::PeImageSpec;

// Loads `bytes` (copied to an exact heap block) into `loader`.
int Load(MemoryDllLoader& loader, const std::vector<uint8_t>& bytes, ImportResolver resolver = nullptr,
         void* context = nullptr) {
  // ExactCopy puts the bytes in a heap block of exactly their size, so any read past the end is
  // caught. The size is passed separately because the pointer carries no length.
  auto exact = ExactCopy(bytes);
  return loader.LoadFromBytes(exact.get(), bytes.size(), resolver, context);
}

// Labels failure messages with the image kind, since each parameterised test runs once for each
// kind.
const char* KindName(ImageKind kind) { return kind == ImageKind::Pe32 ? "PE32" : "PE32+"; }

// Each test of this suite runs once for each ImageKind listed at INSTANTIATE_TEST_SUITE_P. Spec
// starts from the default spec with only the kind set, and modules_ is the fake module API that
// the test's loaders use and record their calls in.
class LoaderOfKind : public ::testing::TestWithParam<ImageKind> {
 protected:
  PeImageSpec Spec() {
    PeImageSpec spec;
    spec.kind = GetParam();
    return spec;
  }
  FakeModuleApi modules_;
};

TEST_P(LoaderOfKind, FindsExportsByNameAndByOrdinal) {
  PeImageSpec spec = Spec();
  // Exports are placed 16 bytes apart after kCodeRva, in list order: Alpha at +16, Beta at +32,
  // Gamma at +48. Ordinal n reaches the n-th export.
  spec.exports = {"Alpha", "Beta", "Gamma"};
  MemoryDllLoader loader(modules_, GetParam());
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  const uintptr_t base = loader.Base();
  ASSERT_NE(base, 0u);
  EXPECT_EQ(loader.MappedSize(), testing::kImageSize);
  // A lookup that is not a plain decimal ordinal from 1 to the export count, or not an exact,
  // case-sensitive name, must answer 0: "0", "4", "-1", "01", "alpha", "Gamm" and the empty name
  // all do.
  struct Case {
    const char* name;
    uintptr_t want;  // offset from the base, 0 = absent
  } cases[] = {
      {"Alpha", testing::kCodeRva + 16}, {"Beta", testing::kCodeRva + 32}, {"Gamma", testing::kCodeRva + 48},
      {"1", testing::kCodeRva + 16},     {"3", testing::kCodeRva + 48},    {"0", 0},
      {"4", 0},                           {"-1", 0},                        {"01", 0},
      {"alpha", 0},                       {"Delta", 0},                     {"Gamm", 0},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loader.GetExportAddress(c.name), c.want ? base + c.want : 0) << KindName(GetParam()) << " " << c.name;
}

TEST_P(LoaderOfKind, AppliesRelocationsWhereThePreferredBaseIsTaken) {
  PeImageSpec spec = Spec();
  // relocatedWords 3 makes the image hold three addresses to patch, and the refused base forces
  // the loader to map elsewhere and patch them.
  spec.relocatedWords = 3;
  modules_.refusePreferredBase = true;
  MemoryDllLoader loader(modules_, GetParam());
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  // The fake records every base asked for: first the image's own preferred base, then 0 for any
  // free address.
  EXPECT_EQ(modules_.preferredBases, (std::vector<uint64_t>{spec.imageBase, 0}));
  const auto* image = reinterpret_cast<const uint8_t*>(loader.Base());
  // A relocated word is 4 bytes in PE32 and 8 in PE32+. The words sit 8 bytes apart from kDataRva,
  // so both kinds use the same offsets.
  const size_t width = GetParam() == ImageKind::Pe32 ? 4 : 8;
  for (int i = 0; i < 3; ++i) {
    uint64_t value = 0;
    std::memcpy(&value, image + testing::kDataRva + 8 * i, width);
    // Word i must point at kCodeRva + i from the actual base. A PE32 word keeps only the low 32
    // bits of that address.
    uint64_t want = loader.Base() + testing::kCodeRva + i;
    if (width == 4) want &= 0xFFFFFFFFu;
    EXPECT_EQ(value, want) << "word " << i;
  }
}

// Record of the resolver's calls, reached through the context pointer the loader passes back to
// it.
struct ResolverLog {
  std::vector<std::string> asked;
  void* lastLibrary = nullptr;
};

// Logs each name asked for and the library handle it came with. It answers 0x4321 for "Tick" and 0
// for anything else, and an answer of 0 leaves the name to the system lookup.
uintptr_t Resolve(void* library, const char* name, void* context) {
  auto* log = static_cast<ResolverLog*>(context);
  log->asked.push_back(name);
  log->lastLibrary = library;
  return std::string(name) == "Tick" ? 0x4321 : 0;
}

TEST_P(LoaderOfKind, ResolvesImportsThroughTheResolverThenTheSystem) {
  PeImageSpec spec = Spec();
  // "#7" imports by ordinal 7; the fake's table keys that entry by the same "#7" text.
  spec.imports = {{"core.dll", {"Tick", "Sleep", "#7"}}};
  modules_.libraries["core.dll"] = {{"Tick", 0x1111}, {"Sleep", 0x2222}, {"#7", 0x3333}};
  MemoryDllLoader loader(modules_, GetParam());
  PeImage img = BuildPeImage(spec);
  ResolverLog log;
  ASSERT_EQ(Load(loader, img.bytes, Resolve, &log), 1);
  // The resolver is asked about every import in order, and it sees the ordinal import as "7",
  // without the '#'.
  EXPECT_EQ(log.asked, (std::vector<std::string>{"Tick", "Sleep", "7"}));
  // The library handle the resolver gets is the address of the fake's procedure map for core.dll.
  EXPECT_EQ(log.lastLibrary, &modules_.libraries["core.dll"]);
  const auto* image = reinterpret_cast<const uint8_t*>(loader.Base());
  uint64_t slots[3] = {};
  // Reads each slot of the import address table, thunkSize bytes wide (4 or 8), starting at iatAt.
  for (int k = 0; k < 3; ++k) std::memcpy(&slots[k], image + img.iatAt + img.thunkSize * k, img.thunkSize);
  EXPECT_EQ(slots[0], 0x4321u) << "the resolver's answer wins";
  EXPECT_EQ(slots[1], 0x2222u);
  EXPECT_EQ(slots[2], 0x3333u) << "by ordinal";
}

TEST_P(LoaderOfKind, AMissingImportFailsTheLoadAndFreesTheImage) {
  // The three cases lose, in turn, the name Sleep, the ordinal #7 and the whole library. Each runs
  // on a fresh fake, so nothing is left over from the case before.
  struct Case {
    const char* what;
    std::map<std::string, uintptr_t> procedures;
    bool libraryPresent;
  } cases[] = {
      {"procedure missing", {{"Tick", 1}}, true},
      {"ordinal missing", {{"Tick", 1}, {"Sleep", 2}}, true},
      {"library missing", {}, false},
  };
  for (const Case& c : cases) {
    FakeModuleApi modules;
    if (c.libraryPresent) modules.libraries["core.dll"] = c.procedures;
    PeImageSpec spec = Spec();
    spec.imports = {{"core.dll", {"Tick", "Sleep", "#7"}}};
    MemoryDllLoader loader(modules, GetParam());
    EXPECT_EQ(Load(loader, BuildPeImage(spec).bytes), 0) << c.what;
    EXPECT_EQ(loader.Base(), 0u) << c.what;
    EXPECT_EQ(modules.MappedBlocks(), 0u) << c.what;
    EXPECT_TRUE(modules.openLibraries.empty()) << c.what << ": a library opened for the image stays open";
    EXPECT_TRUE(modules.entryCalls.empty()) << c.what;
  }
}

// Each library the image imports from is opened once per load and closed
// again as the image goes, by Unload or by the next load; a load that fails
// on a later library closes the ones it opened before.
TEST_P(LoaderOfKind, ClosesTheLibrariesItImportedFromWhenTheImageGoes) {
  PeImageSpec spec = Spec();
  spec.imports = {{"core.dll", {"Tick"}}, {"gfx.dll", {"Draw"}}};
  modules_.libraries["core.dll"] = {{"Tick", 0x1111}};
  modules_.libraries["gfx.dll"] = {{"Draw", 0x2222}};
  // openLibraries counts the opens of each handle. One open of each library is the expected state
  // after every successful load.
  const std::map<void*, int> bothOnce{{&modules_.libraries["core.dll"], 1}, {&modules_.libraries["gfx.dll"], 1}};
  MemoryDllLoader loader(modules_, GetParam());
  const PeImage img = BuildPeImage(spec);
  ASSERT_EQ(Load(loader, img.bytes), 1);
  EXPECT_EQ(modules_.openLibraries, bothOnce);
  ASSERT_EQ(Load(loader, img.bytes), 1);
  // The second load first unloads the first image and closes its libraries, so each count stays at
  // 1 instead of rising to 2.
  EXPECT_EQ(modules_.openLibraries, bothOnce) << "the first image's libraries went with it";
  loader.Unload();
  EXPECT_TRUE(modules_.openLibraries.empty());

  // Emptying gfx.dll's table leaves Draw unresolved, so the load fails after core.dll has already
  // been opened.
  modules_.libraries["gfx.dll"].clear();
  EXPECT_EQ(Load(loader, img.bytes), 0);
  EXPECT_TRUE(modules_.openLibraries.empty()) << "core.dll, opened before gfx.dll failed, stays open";
  // closedUnopened counts closes of handles that were never opened; 0 shows no library is closed
  // twice or without an open.
  EXPECT_EQ(modules_.closedUnopened, 0);
}

TEST_P(LoaderOfKind, CallsTheEntryPointToAttachAndDetach) {
  PeImageSpec spec = Spec();
  MemoryDllLoader loader(modules_, GetParam());
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  // The built image's entry point is the start of its code, at kCodeRva.
  const uintptr_t entry = loader.Base() + testing::kCodeRva;
  ASSERT_EQ(modules_.entryCalls.size(), 1u);
  EXPECT_EQ(modules_.entryCalls[0].entry, entry);
  EXPECT_EQ(modules_.entryCalls[0].module, 0u) << "a null module handle, not the base";
  // Across these tests reason 1 is the attach call and reason 0 the detach call; the reserved
  // argument is 0 in both.
  EXPECT_EQ(modules_.entryCalls[0].reason, 1u);
  EXPECT_EQ(modules_.entryCalls[0].reserved, 0u);
  // Loading again unloads the first image: detach, then its memory goes.
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  // Three calls: attach of the first image, its detach, then attach of the second.
  ASSERT_EQ(modules_.entryCalls.size(), 3u);
  EXPECT_EQ(modules_.entryCalls[1].entry, entry);
  EXPECT_EQ(modules_.entryCalls[1].reason, 0u);
  // Only the second image's block is still mapped: the first one's memory went after its detach.
  EXPECT_EQ(modules_.MappedBlocks(), 1u);
  loader.Unload();
  EXPECT_EQ(modules_.entryCalls.back().reason, 0u);
  EXPECT_EQ(modules_.MappedBlocks(), 0u);
  EXPECT_EQ(loader.Base(), 0u);
  // Once the image is gone, any lookup answers 0, even a valid ordinal.
  EXPECT_EQ(loader.GetExportAddress("1"), 0u);
}

TEST_P(LoaderOfKind, AnEntryPointRefusingToAttachUnloadsTheImage) {
  // entryResult 0 makes the fake entry point refuse the attach; the loader must then detach the
  // image and free it.
  modules_.entryResult = 0;
  MemoryDllLoader loader(modules_, GetParam());
  EXPECT_EQ(Load(loader, BuildPeImage(Spec()).bytes), 0);
  ASSERT_EQ(modules_.entryCalls.size(), 2u);
  EXPECT_EQ(modules_.entryCalls[0].reason, 1u);
  EXPECT_EQ(modules_.entryCalls[1].reason, 0u);
  EXPECT_EQ(modules_.entryCalls[1].module, 0u);
  EXPECT_EQ(modules_.MappedBlocks(), 0u);
  EXPECT_EQ(loader.Base(), 0u);
}

TEST_P(LoaderOfKind, AnImageThatIsNoLibraryIsMappedWithoutCallingItsEntryPoint) {
  PeImageSpec spec = Spec();
  // An image not marked as a library is still mapped and its exports still read, but its entry
  // point is never called.
  spec.library = false;
  spec.exports = {"Run"};
  MemoryDllLoader loader(modules_, GetParam());
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  EXPECT_TRUE(modules_.entryCalls.empty());
  EXPECT_EQ(loader.GetExportAddress("Run"), loader.Base() + testing::kCodeRva + 16);
}

TEST_P(LoaderOfKind, BlocksThatAreNoImageOfThisKindAreRefused) {
  // The kind this test's loader does not accept.
  const ImageKind other = GetParam() == ImageKind::Pe32 ? ImageKind::Pe32Plus : ImageKind::Pe32;
  PeImageSpec otherSpec = Spec();
  otherSpec.kind = other;
  const std::vector<uint8_t> good = BuildPeImage(Spec()).bytes;
  // Copies the good image and changes the one byte at the given offset.
  auto with = [&](size_t at, uint8_t byte) {
    std::vector<uint8_t> b = good;
    b[at] = byte;
    return b;
  };
  // "63 bytes" is one byte short of the 64 that end with the new-header offset at 0x3C. The PE
  // cases break the signature at kNtAt or the two zero bytes that follow it.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"63 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 63)},
      {"no MZ", with(0, 'Z')},
      {"no PE", with(testing::kNtAt, 'X')},
      {"PE without its two zero bytes", with(testing::kNtAt + 2, 1)},
      {"the other kind", BuildPeImage(otherSpec).bytes},
  };
  for (const Case& c : cases) {
    FakeModuleApi modules;
    MemoryDllLoader loader(modules, GetParam());
    EXPECT_EQ(Load(loader, c.bytes), 0) << c.what;
    // An empty preferredBases shows each block was refused before any memory was reserved.
    EXPECT_TRUE(modules.preferredBases.empty()) << c.what << ": refused before reserving memory";
  }
}

// Each damage makes the image unusable; the loader refuses it without
// reading or writing past the block or the mapped image (AddressSanitizer
// watches both: they are heap blocks of exactly their size).
TEST_P(LoaderOfKind, DamagedImagesAreRefusedWithinBounds) {
  PeImageSpec spec = Spec();
  spec.exports = {"Alpha"};
  spec.imports = {{"core.dll", {"Tick"}}};
  spec.relocatedWords = 2;
  const PeImage good = BuildPeImage(spec);
  // The file header starts 4 bytes after the signature at kNtAt. dirs and sections are the offsets
  // of the data directories and the section table in the good image.
  const size_t fileHeader = testing::kNtAt + 4, dirs = good.directoriesAt, sections = good.sectionTableAt;
  const size_t w = good.thunkSize;
  // Each case writes one header field at its fixed offset in the PE layout. Directory entries are
  // 8 bytes long, so dirs + 8 is the import entry and dirs + 40 the relocation entry. sections +
  // 40 is the second 40-byte section header.
  struct Case {
    const char* what;
    std::function<void(PeImage&)> damage;
  } cases[] = {
      {"cut inside the NT headers", [](PeImage& i) { i.bytes.resize(testing::kNtAt + 100); }},
      {"cut inside the section table", [&](PeImage& i) { i.bytes.resize(sections + 60); }},
      {"cut inside a section's raw data", [](PeImage& i) { i.bytes.resize(testing::kRelocRva + 10); }},
      {"new-header offset far past the block", [](PeImage& i) { i.Put(0x3C, 0xFFFFFFF0u, 4); }},
      {"not an executable image", [&](PeImage& i) { i.Put(fileHeader + 18, 0x2000, 2); }},
      {"optional header of another size", [&](PeImage& i) { i.Put(fileHeader + 16, 0x100, 2); }},
      {"65535 sections", [&](PeImage& i) { i.Put(fileHeader + 2, 0xFFFF, 2); }},
      {"section alignment 0", [&](PeImage& i) { i.Put(good.optionalAt + 32, 0, 4); }},
      {"section alignment not a power of two", [&](PeImage& i) { i.Put(good.optionalAt + 32, 0x1001, 4); }},
      {"image of 0 bytes", [&](PeImage& i) {
         // Zeroes both the image size and the section count.
         i.Put(good.optionalAt + 56, 0, 4);
         i.Put(fileHeader + 2, 0, 2);
       }},
      {"image beyond 4 GiB", [&](PeImage& i) { i.Put(sections + 12, 0xFFFFF000u, 4); }},
      {"raw data past the block", [&](PeImage& i) { i.Put(sections + 40 + 20, 0x7FFFFFF0u, 4); }},
      {"raw size past the block", [&](PeImage& i) { i.Put(sections + 40 + 16, 0x10000, 4); }},
      {"relocation directory past the image", [&](PeImage& i) { i.Put(dirs + 40, 0x5FF0, 4); }},
      {"relocation block of size 0", [](PeImage& i) { i.Put(testing::kRelocRva + 4, 0, 4); }},
      {"relocation block past its directory", [](PeImage& i) { i.Put(testing::kRelocRva + 4, 0x800, 4); }},
      {"relocation target past the image", [](PeImage& i) { i.Put(testing::kRelocRva, 0x5FFC, 4); }},
      {"import descriptors past the image", [&](PeImage& i) { i.Put(dirs + 8, 0x5FF8, 4); }},
      {"library name past the image", [](PeImage& i) { i.Put(testing::kImportRva + 12, 0x9000, 4); }},
      {"library name without its end", [](PeImage& i) {
         // Puts the library name in the image's last 4 bytes and fills them with 'a', so no zero
         // ends the name inside the image.
         i.Put(testing::kImportRva + 12, testing::kImageSize - 4, 4);
         for (size_t k = testing::kImageSize - 4; k < testing::kImageSize; ++k) i.bytes[k] = 'a';
       }},
      {"address table past the image", [](PeImage& i) { i.Put(testing::kImportRva + 16, 0x5FFE, 4); }},
      {"address table without its end", [&](PeImage& i) {
         // Moves the address table to the image's last w bytes and copies its first entry there.
         // The one entry is not zero, and no zero entry follows it inside the image.
         i.Put(testing::kImportRva + 16, testing::kImageSize - w, 4);
         i.Put(testing::kImageSize - w, i.At(i.iatAt, w), w);
       }},
      {"procedure name past the image", [&](PeImage& i) { i.Put(i.iatAt, 0x5FFF, w); }},
      {"entry point past the image", [&](PeImage& i) { i.Put(good.optionalAt + 16, 0x6000, 4); }},
  };
  // Each case gets a fresh fake that answers Tick from core.dll, so only the damage can make the
  // load fail.
  for (const Case& c : cases) {
    PeImage img = good;
    c.damage(img);
    FakeModuleApi modules;
    modules.libraries["core.dll"] = {{"Tick", 0x1111}};
    MemoryDllLoader loader(modules, GetParam());
    EXPECT_EQ(Load(loader, img.bytes), 0) << KindName(GetParam()) << ": " << c.what;
    EXPECT_EQ(modules.MappedBlocks(), 0u) << c.what;
    EXPECT_TRUE(modules.openLibraries.empty()) << c.what << ": a library opened for the image stays open";
    EXPECT_TRUE(modules.entryCalls.empty()) << c.what;
  }
}

// A damaged export table maps fine (the library may never be asked for an
// export); lookups through the damaged part answer 0, within bounds, and
// lookups that do not need it still work.
TEST_P(LoaderOfKind, DamagedExportTablesAnswerWithinBounds) {
  PeImageSpec spec = Spec();
  spec.exports = {"Alpha", "Beta"};
  const PeImage good = BuildPeImage(spec);
  // Offsets inside the export directory: e + 20 is the function count, e + 24 the name count, e +
  // 28 the function table, e + 32 the name table and e + 36 the ordinal table.
  const size_t dirs = good.directoriesAt, e = testing::kExportRva;
  const std::vector<std::string> byOrdinal = {"1", "2"};
  // stillFound lists the lookups that must still work. Damage to the names or ordinals leaves the
  // ordinal lookups working. A huge name count leaves every lookup working, since the two real
  // names are still found.
  struct Case {
    const char* what;
    std::function<void(PeImage&)> damage;
    std::vector<std::string> stillFound;
  } cases[] = {
      {"directory past the image", [&](PeImage& i) { i.Put(dirs, 0x5FE0, 4); }, {}},
      {"function table past the image", [&](PeImage& i) { i.Put(e + 28, 0x5FFC, 4); }, {}},
      {"function count far past the table", [&](PeImage& i) {
         i.Put(e + 20, 0xFFFFFFF0u, 4);
         i.Put(e + 28, testing::kImageSize - 4, 4);
       }, {}},
      {"name table past the image", [&](PeImage& i) { i.Put(e + 32, 0x7000, 4); }, byOrdinal},
      {"ordinal table past the image", [&](PeImage& i) { i.Put(e + 36, 0x5FFF, 4); }, byOrdinal},
      {"first name past the image", [&](PeImage& i) { i.Put(i.At(e + 32, 4), 0x6000, 4); }, byOrdinal},
      {"names running off the image", [&](PeImage& i) {
         i.Put(i.At(e + 32, 4), testing::kImageSize - 3, 4);
         for (size_t k = testing::kImageSize - 3; k < testing::kImageSize; ++k) i.bytes[k] = 'x';
       }, byOrdinal},
      {"name count far past the names", [&](PeImage& i) { i.Put(e + 24, 0xFFFFFFF0u, 4); },
       {"Alpha", "Beta", "1", "2"}},
  };
  for (const Case& c : cases) {
    PeImage img = good;
    c.damage(img);
    FakeModuleApi modules;
    MemoryDllLoader loader(modules, GetParam());
    ASSERT_EQ(Load(loader, img.bytes), 1) << c.what;
    // Gamma and 99999 are never exports, so they must answer 0 in every case.
    for (const char* name : {"Alpha", "Beta", "Gamma", "1", "2", "99999"}) {
      const bool found = std::find(c.stillFound.begin(), c.stillFound.end(), name) != c.stillFound.end();
      EXPECT_EQ(loader.GetExportAddress(name) != 0, found) << KindName(GetParam()) << ": " << c.what << ", " << name;
    }
  }
}

TEST_P(LoaderOfKind, ACopySharesTheMapping) {
  PeImageSpec spec = Spec();
  spec.exports = {"Alpha"};
  MemoryDllLoader loader(modules_, GetParam());
  ASSERT_EQ(Load(loader, BuildPeImage(spec).bytes), 1);
  // The copy reports the same base and the same export address as the loader it was copied from.
  MemoryDllLoader copy = loader;
  EXPECT_EQ(copy.Base(), loader.Base());
  EXPECT_EQ(copy.GetExportAddress("Alpha"), loader.GetExportAddress("Alpha"));
}

// The name generator gives each instance a readable suffix, Pe32 or Pe32Plus.
INSTANTIATE_TEST_SUITE_P(Kinds, LoaderOfKind, ::testing::Values(ImageKind::Pe32, ImageKind::Pe32Plus),
                         [](const auto& info) { return info.param == ImageKind::Pe32 ? "Pe32" : "Pe32Plus"; });

// The skin library the Windows builds make, where this machine has built it.
TEST(MemoryDllLoader, MapsTheProgramsOwnSkinLibrary) {
  struct Build {
    const char* folder;
    ImageKind kind;
  } builds[] = {{"build/win64", ImageKind::Pe32Plus}, {"build/win32", ImageKind::Pe32}};
  int found = 0;
  for (const Build& b : builds) {
    // The path is built from ROVANTA_SOURCE_DIR. A build folder without the file is skipped, and
    // found counts only the files actually read.
    const std::string path = std::string(ROVANTA_SOURCE_DIR) + "/" + b.folder + "/rvskin.dll";
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    ++found;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FakeModuleApi modules;
    // answerEveryImport lets the fake answer whatever imports the real library names.
    modules.answerEveryImport = true;
    modules.refusePreferredBase = true;  // and relocated, too
    MemoryDllLoader loader(modules, b.kind);
    ASSERT_EQ(Load(loader, bytes), 1) << path;
    ASSERT_EQ(modules.entryCalls.size(), 1u);
    // A non-empty libraries map shows the loader asked the fake for at least one library.
    EXPECT_GT(modules.libraries.size(), 0u) << "imports from the system's libraries";
    for (const char* name : {"SkinH_AttachRes", "SkinH_Attach", "SkinH_Detach", "SkinH_SetAero", "SkinH_VerifySign"})
      EXPECT_NE(loader.GetExportAddress(name), 0u) << path << " " << name;
    EXPECT_EQ(loader.GetExportAddress("SkinH_NoSuchThing"), 0u);
    // The other kind's program refuses the same file.
    MemoryDllLoader other(modules, b.kind == ImageKind::Pe32 ? ImageKind::Pe32Plus : ImageKind::Pe32);
    EXPECT_EQ(Load(other, bytes), 0) << path;
  }
  // The test counts as skipped, not passed, when neither build is present.
  if (found == 0) GTEST_SKIP() << "no rvskin.dll in build/win64 or build/win32: build a Windows preset first";
}

}  // namespace
}  // namespace rv
