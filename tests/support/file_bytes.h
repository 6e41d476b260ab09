#pragma once
// A file's bytes, whole, for tests that check what the program wrote.
#include <fstream>
#include <iterator>
#include <string>

namespace rv::test {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace rv::test
