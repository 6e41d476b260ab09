#pragma once
// Small Windows library images written byte by byte, and a ModuleApi that
// maps them into the test's own memory, for the in-memory loader's tests
// and its fuzz target.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/module_api.h"
#include "ui/memory_dll_loader.h"

namespace rv::testing {

// One page each: headers, code, data, exports, imports, relocations.
constexpr uint32_t kCodeRva = 0x1000, kDataRva = 0x2000, kExportRva = 0x3000, kImportRva = 0x4000,
                   kRelocRva = 0x5000, kImageSize = 0x6000, kNtAt = 0x40;

struct PeImport {
  std::string library;
  std::vector<std::string> names;  // "#7" imports ordinal 7
};

struct PeImageSpec {
  ImageKind kind = ImageKind::Pe32Plus;
  uint64_t imageBase = 0x10000000;
  bool library = true;
  std::vector<std::string> exports;  // sorted names; export i is ordinal i + 1 at kCodeRva + 16 * (i + 1)
  std::vector<PeImport> imports;
  // Data words at kDataRva + 8 * i holding imageBase + kCodeRva + i, each with a relocation.
  int relocatedWords = 0;
};

// Field offsets of the written image, for tests that damage one of them.
struct PeImage {
  std::vector<uint8_t> bytes;
  uint32_t optionalAt = 0, sectionTableAt = 0, directoriesAt = 0, iatAt = 0;
  size_t thunkSize = 0;

  void Put(size_t at, uint64_t value, size_t width) {
    for (size_t k = 0; k < width; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (8 * k));
  }
  uint64_t At(size_t at, size_t width) const {
    uint64_t v = 0;
    for (size_t k = 0; k < width; ++k) v |= uint64_t{bytes.at(at + k)} << (8 * k);
    return v;
  }
};

inline PeImage BuildPeImage(const PeImageSpec& spec) {
  const bool plus = spec.kind == ImageKind::Pe32Plus;
  PeImage img;
  img.thunkSize = plus ? 8 : 4;
  img.bytes.assign(kImageSize, 0);
  auto put = [&](size_t at, uint64_t v, size_t w) { img.Put(at, v, w); };
  auto text = [&](size_t at, const std::string& s) { std::memcpy(img.bytes.data() + at, s.c_str(), s.size() + 1); };

  put(0, 0x5A4D, 2);
  put(0x3C, kNtAt, 4);
  put(kNtAt, 0x00004550, 4);
  const uint32_t fileHeader = kNtAt + 4;
  const uint16_t optionalSize = plus ? 240 : 224;
  const char* names[] = {".text", ".data", ".edata", ".idata", ".reloc"};
  const uint32_t flags[] = {0x60000020, 0xC0000040, 0x40000040, 0xC0000040, 0x42000040};
  put(fileHeader, plus ? 0x8664 : 0x014C, 2);
  put(fileHeader + 2, 5, 2);
  put(fileHeader + 16, optionalSize, 2);
  put(fileHeader + 18, 0x0002 | (spec.library ? 0x2000 : 0), 2);
  img.optionalAt = fileHeader + 20;
  const uint32_t o = img.optionalAt;
  put(o, plus ? 0x20B : 0x10B, 2);
  put(o + 16, kCodeRva, 4);  // entry point
  if (plus) put(o + 24, spec.imageBase, 8); else put(o + 28, spec.imageBase, 4);
  put(o + 32, 0x1000, 4);  // section alignment
  put(o + 36, 0x1000, 4);  // file alignment
  put(o + 56, kImageSize, 4);
  put(o + 60, 0x1000, 4);  // size of headers
  put(o + (plus ? 108 : 92), 16, 4);
  img.directoriesAt = o + (plus ? 112 : 96);
  img.sectionTableAt = o + optionalSize;
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t s = img.sectionTableAt + 40 * i, rva = kCodeRva + 0x1000 * i;
    std::memcpy(img.bytes.data() + s, names[i], std::strlen(names[i]));
    put(s + 8, 0x1000, 4);
    put(s + 12, rva, 4);
    put(s + 16, 0x1000, 4);
    put(s + 20, rva, 4);  // raw data at the same offset as in memory
    put(s + 36, flags[i], 4);
  }
  for (uint32_t i = 0; i < 0x100; i += 16) img.bytes[kCodeRva + i] = 0xC3;

  // Relocated data words.
  const size_t word = plus ? 8 : 4;
  for (int i = 0; i < spec.relocatedWords; ++i)
    put(kDataRva + 8 * i, spec.imageBase + kCodeRva + i, word);
  if (spec.relocatedWords > 0) {
    const uint32_t blockSize = 8 + 2 * spec.relocatedWords;
    put(kRelocRva, kDataRva, 4);
    put(kRelocRva + 4, blockSize, 4);
    for (int i = 0; i < spec.relocatedWords; ++i) put(kRelocRva + 8 + 2 * i, ((plus ? 10 : 3) << 12) | (8 * i), 2);
    put(img.directoriesAt + 8 * 5, kRelocRva, 4);
    put(img.directoriesAt + 8 * 5 + 4, blockSize + 8, 4);  // and an empty closing block
  }

  // Exports: directory, function table, name table, ordinal table, names one after the other.
  if (!spec.exports.empty()) {
    const uint32_t n = static_cast<uint32_t>(spec.exports.size());
    const uint32_t functions = kExportRva + 40, nameTable = functions + 4 * n, ordinals = nameTable + 4 * n;
    uint32_t nameAt = ordinals + 2 * n;
    text(nameAt, "test.dll");
    put(kExportRva + 12, nameAt, 4);
    nameAt += 9;
    put(kExportRva + 16, 1, 4);
    put(kExportRva + 20, n, 4);
    put(kExportRva + 24, n, 4);
    put(kExportRva + 28, functions, 4);
    put(kExportRva + 32, nameTable, 4);
    put(kExportRva + 36, ordinals, 4);
    for (uint32_t i = 0; i < n; ++i) {
      put(functions + 4 * i, kCodeRva + 16 * (i + 1), 4);
      put(nameTable + 4 * i, nameAt, 4);
      put(ordinals + 2 * i, i, 2);
      text(nameAt, spec.exports[i]);
      nameAt += static_cast<uint32_t>(spec.exports[i].size()) + 1;
    }
    put(img.directoriesAt, kExportRva, 4);
    put(img.directoriesAt + 4, nameAt - kExportRva, 4);
  }

  // Imports: descriptors, then per library its address table and names.
  if (!spec.imports.empty()) {
    uint32_t at = kImportRva + 20 * static_cast<uint32_t>(spec.imports.size() + 1);
    for (size_t d = 0; d < spec.imports.size(); ++d) {
      const PeImport& imp = spec.imports[d];
      const uint32_t iat = at;
      if (d == 0) img.iatAt = iat;
      at += static_cast<uint32_t>(word * (imp.names.size() + 1));
      for (size_t k = 0; k < imp.names.size(); ++k) {
        const std::string& name = imp.names[k];
        if (name[0] == '#') {
          put(iat + word * k, (uint64_t{1} << (8 * word - 1)) | std::stoul(name.substr(1)), word);
        } else {
          put(iat + word * k, at, word);
          text(at + 2, name);
          at += static_cast<uint32_t>(name.size()) + 3;
        }
      }
      text(at, imp.library);
      put(kImportRva + 20 * d + 12, at, 4);
      put(kImportRva + 20 * d + 16, iat, 4);
      at += static_cast<uint32_t>(imp.library.size()) + 1;
    }
    put(img.directoriesAt + 8, kImportRva, 4);
    put(img.directoriesAt + 12, 20 * static_cast<uint32_t>(spec.imports.size() + 1), 4);
  }
  return img;
}

// Maps images into heap blocks of exactly their size (so that AddressSanitizer
// sees any access past them), answers imports from a table and records the
// entry point's calls.
class FakeModuleApi : public ModuleApi {
 public:
  struct EntryCall {
    uintptr_t entry, module;
    uint32_t reason;
    uintptr_t reserved;
  };

  // library name -> procedure name ("#N" for ordinal N) -> address
  std::map<std::string, std::map<std::string, uintptr_t>> libraries;
  bool answerEveryImport = false;  // any library, any procedure: a made-up address
  bool refusePreferredBase = false;
  size_t largestImage = 1 << 24;
  int entryResult = 1;
  std::vector<EntryCall> entryCalls;
  struct AttachCall {
    uintptr_t procedure;
    std::string data;
    const char* password;
    int hue, saturation, brightness;
  };
  std::vector<AttachCall> attachCalls;
  std::vector<uint64_t> preferredBases;
  std::map<void*, int> openLibraries;  // library -> opens not yet closed
  int closedUnopened = 0;              // closes of a library with no open left

  uint8_t* Reserve(uint64_t preferred, size_t size) override {
    preferredBases.push_back(preferred);
    if ((preferred != 0 && refusePreferredBase) || size > largestImage) return nullptr;
    auto block = std::make_unique<uint8_t[]>(size);
    uint8_t* p = block.get();
    blocks_[p] = std::move(block);
    return p;
  }
  void Release(uint8_t* base, size_t) override { blocks_.erase(base); }
  bool Protect(uint8_t*, size_t, PageAccess) override { return true; }
  void* OpenLibrary(const char* name) override {
    void* library = nullptr;
    if (answerEveryImport) {
      library = &libraries[name];
    } else if (auto it = libraries.find(name); it != libraries.end()) {
      library = &it->second;
    }
    if (library) ++openLibraries[library];
    return library;
  }
  void CloseLibrary(void* library) override {
    auto it = openLibraries.find(library);
    if (it == openLibraries.end() || it->second == 0) {
      ++closedUnopened;
      return;
    }
    if (--it->second == 0) openLibraries.erase(it);
  }
  uintptr_t FindProcedure(void* library, const char* name, uint16_t ordinal) override {
    auto& procs = *static_cast<std::map<std::string, uintptr_t>*>(library);
    const std::string key = name ? std::string(name) : "#" + std::to_string(ordinal);
    if (answerEveryImport && !procs.count(key)) procs[key] = 0x7000 + 16 * procs.size();
    auto it = procs.find(key);
    return it == procs.end() ? 0 : it->second;
  }
  int CallEntryPoint(uintptr_t entry, uintptr_t module, uint32_t reason, uintptr_t reserved) override {
    entryCalls.push_back({entry, module, reason, reserved});
    return entryResult;
  }
  int CallAttachSkin(uintptr_t procedure, const uint8_t* data, int length, const char* password, int hue,
                     int saturation, int brightness) override {
    attachCalls.push_back({procedure, std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)),
                           password, hue, saturation, brightness});
    return 1;
  }
  size_t MappedBlocks() const { return blocks_.size(); }

 private:
  std::map<uint8_t*, std::unique_ptr<uint8_t[]>> blocks_;
};

// The bytes in a heap block of exactly their size.
inline std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes) {
  auto copy = std::make_unique<uint8_t[]>(bytes.size() ? bytes.size() : 1);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

}  // namespace rv::testing
