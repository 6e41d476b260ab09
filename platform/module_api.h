#pragma once
// What mapping a library image from memory needs from the system: memory for
// the image, the libraries it imports from, and calls into the mapped code.
// The Windows backend uses VirtualAlloc, LoadLibraryA, FreeLibrary and
// GetProcAddress; tests hand the loader their own.
#include <cstddef>
#include <cstdint>

namespace rv {

// Access of one mapped range.
struct PageAccess {
  bool read = false, write = false, execute = false;
};

class ModuleApi {
 public:
  virtual ~ModuleApi() = default;
  // `size` bytes, zero-filled, readable, writable and executable, at
  // `preferred` (0: anywhere); nullptr when that is not possible.
  virtual uint8_t* Reserve(uint64_t preferred, size_t size) = 0;
  virtual void Release(uint8_t* base, size_t size) = 0;
  // Sets the access of a range inside a reserved block; false when refused.
  virtual bool Protect(uint8_t* at, size_t size, PageAccess access) = 0;
  // The library of that name, loaded; nullptr when it cannot be. Each one
  // opened is given back with CloseLibrary.
  virtual void* OpenLibrary(const char* name) = 0;
  virtual void CloseLibrary(void* library) = 0;
  // A procedure of a loaded library by name, or by ordinal when `name` is
  // null; 0 when there is none.
  virtual uintptr_t FindProcedure(void* library, const char* name, uint16_t ordinal) = 0;
  // Calls a library's entry point (module, reason, reserved) and returns its result.
  virtual int CallEntryPoint(uintptr_t entry, uintptr_t module, uint32_t reason, uintptr_t reserved) = 0;
  // Calls a skin library's attach routine: (skin data, its length, password
  // or null, hue, saturation, brightness) -> its result.
  virtual int CallAttachSkin(uintptr_t procedure, const uint8_t* data, int length, const char* password, int hue,
                             int saturation, int brightness) = 0;
};

}  // namespace rv
