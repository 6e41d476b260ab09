/*
 * Drives iniprobe.exe under Wine as one long-lived process that answers each request line with one
 * line. Every argument goes out as lowercase hex behind an "x", so paths, sections and values
 * containing spaces or non-ASCII bytes stay one word. A read answer comes back as "value=" and
 * hex, which Unhex turns back into bytes. The process runs with LANG set to the locale given, and
 * started() tells whether it came up.
 */
#pragma once
// iniprobe.exe under Wine: the program's private-profile backend, one
// command a line (see tools/iniprobe/main.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "wine/wine_session.h"

namespace rv::wine {

class IniProbe {
 public:
  static std::string Exe() { return std::string(ROVANTA_WIN64_DIR) + "/iniprobe.exe"; }

  explicit IniProbe(const std::string& locale)
      : process_(std::make_unique<WineProcess>(Exe(), std::vector<std::string>{}, EnvVars{{"LANG", locale}}, true)) {}
  bool started() const { return process_->started(); }

  std::string Ask(const std::string& line) {
    std::string answer;
    EXPECT_TRUE(process_->WriteLine(line));
    EXPECT_TRUE(process_->ReadLine(&answer, 60000)) << line;
    return answer;
  }
  // The buffer size goes as decimal. An answer not starting with "value=" fails the expectation,
  // yet the text after its sixth character is still decoded.
  std::string Read(const std::string& file, const std::string& section, const std::string& key, size_t buffer) {
    const std::string answer =
        Ask("read " + Hex(ProgramPath(file)) + " " + Hex(section) + " " + Hex(key) + " " + std::to_string(buffer));
    EXPECT_EQ(answer.rfind("value=", 0), 0u) << answer;
    return Unhex(answer.substr(6));
  }
  bool Write(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    return Ask("write " + Hex(ProgramPath(file)) + " " + Hex(section) + " " + Hex(key) + " " + Hex(value)) ==
           "written=1";
  }
  // Holds the file open for writing, shared with nobody, until Release.
  bool Hold(const std::string& file) { return Ask("hold " + Hex(ProgramPath(file))) == "held=1"; }
  void Release() { Ask("release"); }

  // The program path of a host file, with the program's separators.
  static std::string ProgramPath(const std::string& unixPath) {
    // The host path as WindowsPath gives it, with every '/' turned into '\'.
    std::string p = WindowsPath(unixPath);
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }

 private:
  // The leading "x" keeps an empty string a word of its own, so "ab" gives "x6162" and "" gives
  // "x".
  static std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "x";
    for (unsigned char c : bytes) {
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
    return out;
  }
  static std::string Unhex(const std::string& hex) {
    std::string out;
    // Decodes digit pairs, dropping a lone last digit. std::stoi throws on a pair it cannot read
    // as hex.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
  }

  std::unique_ptr<WineProcess> process_;
};

}  // namespace rv::wine
