/*
 * Carries out the memory and library calls a module loader needs on Windows. Reserve takes
 * committed, executable memory at a preferred address, Protect narrows access by range, and
 * Release frees the whole region. Libraries opened for imports are kept in opened_ under mutex_,
 * one Module per open, so each CloseLibrary drops one reference. The Call methods jump straight to
 * an address as a function of the stated signature.
 */
#include "platform/win32/module_api_win32.h"

#include <windows.h>

#include <algorithm>

namespace rv::win32 {

namespace {

DWORD PageProtection(PageAccess a) {
  // Execute is checked first, then write, then read: execute with read but no write gives
  // PAGE_EXECUTE_READ, and no flag at all gives PAGE_NOACCESS. Write without read still grants
  // read, as Windows has no write-only page.
  if (a.execute) return a.write ? PAGE_EXECUTE_READWRITE : a.read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  if (a.write) return PAGE_READWRITE;
  return a.read ? PAGE_READONLY : PAGE_NOACCESS;
}

}  // namespace

uint8_t* ModuleApiWin32::Reserve(uint64_t preferred, size_t size) {
  // On a 32-bit build a preferred address wider than a pointer cannot be asked for, so null is
  // returned rather than a cut-down address.
  if (preferred > UINTPTR_MAX) return nullptr;
  return static_cast<uint8_t*>(VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(preferred)), size,
                                            MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
}

// MEM_RELEASE frees the whole region Reserve made, and it requires a size of zero.
void ModuleApiWin32::Release(uint8_t* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }

bool ModuleApiWin32::Protect(uint8_t* at, size_t size, PageAccess access) {
  DWORD old = 0;
  return VirtualProtect(at, size, PageProtection(access), &old) != FALSE;
}

void* ModuleApiWin32::OpenLibrary(const char* name) {
  Module library(::LoadLibraryA(name));
  HMODULE handle = library.get();
  if (!library) return nullptr;
  // Only the list is locked; the library is loaded before the lock is taken.
  std::lock_guard<std::mutex> lock(mutex_);
  opened_.push_back(std::move(library));
  return handle;
}

// Each OpenLibrary took a reference of its own, even to a library already
// loaded: one owner goes per close.
void ModuleApiWin32::CloseLibrary(void* library) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(opened_.begin(), opened_.end(), [&](const Module& m) { return m.get() == library; });
  // A handle not in the list is ignored.
  if (it != opened_.end()) opened_.erase(it);
}

uintptr_t ModuleApiWin32::FindProcedure(void* library, const char* name, uint16_t ordinal) {
  // With a null name the ordinal goes in the pointer's place, which GetProcAddress takes as an
  // ordinal because its value fits in the low 16 bits.
  const char* what = name ? name : reinterpret_cast<const char*>(static_cast<uintptr_t>(ordinal));
  return reinterpret_cast<uintptr_t>(GetProcAddress(static_cast<HMODULE>(library), what));
}

int ModuleApiWin32::CallEntryPoint(uintptr_t entry, uintptr_t module, uint32_t reason, uintptr_t reserved) {
  using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
  return reinterpret_cast<Entry>(entry)(reinterpret_cast<HINSTANCE>(module), reason,
                                        reinterpret_cast<LPVOID>(reserved));
}

int ModuleApiWin32::CallAttachSkin(uintptr_t procedure, const uint8_t* data, int length, const char* password,
                                   int hue, int saturation, int brightness) {
  using Attach = int(WINAPI*)(const unsigned char*, int, const char*, int, int, int);
  return reinterpret_cast<Attach>(procedure)(data, length, password, hue, saturation, brightness);
}

}  // namespace rv::win32
