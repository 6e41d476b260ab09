// libFuzzer target: any byte block given to the in-memory library loader, as
// either kind of image, then export lookups on whatever it mapped. The
// imports are answered by a stand-in system, so nothing of the block runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/pe_image.h"
#include "ui/memory_dll_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (rv::ImageKind kind : {rv::ImageKind::Pe32, rv::ImageKind::Pe32Plus}) {
    rv::testing::FakeModuleApi modules;
    modules.answerEveryImport = true;
    modules.refusePreferredBase = (size & 1) != 0;  // relocated on odd sizes
    modules.largestImage = 1 << 22;
    rv::MemoryDllLoader loader(modules, kind);
    if (loader.LoadFromBytes(data, size) == 0) continue;
    for (const char* name : {"SkinH_AttachRes", "Alpha", "1", "2", "0", "-1", "65536", ""})
      (void)loader.GetExportAddress(name);
    loader.Unload();
  }
  return 0;
}
