#pragma once
// Libraries mapped from memory: VirtualAlloc for the image, LoadLibraryA and
// GetProcAddress for its imports, direct calls into the mapped code.
#include <mutex>
#include <vector>

#include "platform/module_api.h"
#include "platform/win32/owned_handle.h"

namespace rv::win32 {

class ModuleApiWin32 : public ModuleApi {
 public:
  uint8_t* Reserve(uint64_t preferred, size_t size) override;
  void Release(uint8_t* base, size_t size) override;
  bool Protect(uint8_t* at, size_t size, PageAccess access) override;
  void* OpenLibrary(const char* name) override;
  void CloseLibrary(void* library) override;
  uintptr_t FindProcedure(void* library, const char* name, uint16_t ordinal) override;
  int CallEntryPoint(uintptr_t entry, uintptr_t module, uint32_t reason, uintptr_t reserved) override;
  int CallAttachSkin(uintptr_t procedure, const uint8_t* data, int length, const char* password, int hue,
                     int saturation, int brightness) override;

 private:
  std::mutex mutex_;
  std::vector<Module> opened_;  // one per OpenLibrary not yet closed
};

}  // namespace rv::win32
