#pragma once
// Maps a Windows library image (PE32 or PE32+) from a byte block in memory
// and finds its exports, without the image ever touching the disk.
//
// Every read is bounded by the block's length while parsing the file and by
// the mapped image's size once it is mapped: a damaged or hostile image is
// refused, never read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/module_api.h"

namespace rv {

// The kind of image a program can run: PE32 in a 32-bit program, PE32+ in a
// 64-bit one. The other kind is refused.
enum class ImageKind { Pe32, Pe32Plus };

constexpr ImageKind NativeImageKind() { return sizeof(void*) == 8 ? ImageKind::Pe32Plus : ImageKind::Pe32; }

// Asked first for each import: the library's handle, the procedure's name
// (an ordinal as its decimal text) and the caller's context; 0 = not known.
using ImportResolver = uintptr_t (*)(void* library, const char* name, void* context);

class MemoryDllLoader {
 public:
  explicit MemoryDllLoader(ModuleApi& modules, ImageKind kind = NativeImageKind());
  // Release does nothing: a mapped library stays mapped until the process ends.
  ~MemoryDllLoader() = default;
  // Copy duplicates the mapping's reference, not the mapping.
  MemoryDllLoader(const MemoryDllLoader&) = default;
  MemoryDllLoader& operator=(const MemoryDllLoader&) = default;

  // Maps the image; an image mapped before is unloaded first. Returns 1 on
  // success, 0 on failure (nothing stays mapped then).
  int LoadFromBytes(const uint8_t* bytes, size_t length, ImportResolver resolver = nullptr,
                    void* context = nullptr);
  // Detaches the library through its entry point, frees its memory and
  // closes the libraries it imported from.
  void Unload();
  // The export's address by name ("1" and the like: by ordinal); 0 when absent.
  uintptr_t GetExportAddress(const std::string& name) const;
  // Size in bytes of the mapped image, 0 when nothing is mapped.
  size_t MappedSize() const { return size_; }
  // Base address of the mapped image, 0 when nothing is mapped.
  uintptr_t Base() const { return reinterpret_cast<uintptr_t>(base_); }

 private:
  void CloseLibraries();

  ModuleApi* modules_;
  ImageKind kind_;
  uint8_t* base_ = nullptr;
  size_t size_ = 0;
  std::vector<void*> libraries_;  // opened for the image's imports
};

}  // namespace rv
