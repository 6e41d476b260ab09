// iniprobe: the program's private-profile backend (the real "A" calls) driven
// from standard input, for the Wine tests. One command a line, arguments as
// hex bytes after an "x" (paths in UTF-8, the rest in the ANSI code page);
// one answer line each:
//   read PATH SECTION KEY BUFFER     value=HEX
//   write PATH SECTION KEY VALUE     written=1|0
//   acp                              acp=N (the system's ANSI code page)
//   hold PATH                        held=1|0: opens the file for writing, shared with nobody
//   release                          released: closes what hold opened
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/win32/owned_handle.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/wide.h"

namespace {

std::string FromHex(const std::string& arg) {
  std::string out;
  for (size_t i = 1; i + 1 < arg.size(); i += 2) out += static_cast<char>(std::stoi(arg.substr(i, 2), nullptr, 16));
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

void Answer(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  rv::win32::ProfileWin32 profile;
  rv::win32::File held;
  std::string command;
  while (std::cin >> command) {
    if (command == "read") {
      std::string path, section, key;
      size_t buffer = 0;
      std::cin >> path >> section >> key >> buffer;
      Answer("value=" + ToHex(profile.ReadString(FromHex(path), FromHex(section), FromHex(key), buffer)));
    } else if (command == "write") {
      std::string path, section, key, value;
      std::cin >> path >> section >> key >> value;
      Answer(std::string("written=") +
             (profile.WriteString(FromHex(path), FromHex(section), FromHex(key), FromHex(value)) ? "1" : "0"));
    } else if (command == "hold") {
      std::string path;
      std::cin >> path;
      held.reset(CreateFileW(rv::win32::Wide(FromHex(path)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
      Answer(std::string("held=") + (held ? "1" : "0"));
    } else if (command == "release") {
      held.reset();
      Answer("released");
    } else if (command == "acp") {
      Answer("acp=" + std::to_string(GetACP()));
    } else {
      Answer("error=unknown command");
    }
  }
  return 0;
}
