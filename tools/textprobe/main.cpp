// textprobe: the program's GBK conversions with the real Windows code-page
// calls, for the tests that run it under Wine. Bytes in and out are hex.
//   textprobe gbk-to-utf8 HEX     utf8=HEX
//   textprobe utf8-to-gbk HEX     gbk=HEX, then replaced=N
#include <cstdio>
#include <string>

#include "platform/codepage.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: textprobe gbk-to-utf8|utf8-to-gbk HEX\n");
    return 2;
  }
  const std::string command = argv[1], in = FromHex(argv[2]);
  if (command == "gbk-to-utf8") {
    std::printf("utf8=%s\n", ToHex(rv::GbkBytesToUtf8(in)).c_str());
  } else if (command == "utf8-to-gbk") {
    size_t replaced = 0;
    const std::string out = rv::Utf8ToGbkBytes(in, &replaced);
    std::printf("gbk=%s\nreplaced=%zu\n", ToHex(out).c_str(), replaced);
  } else {
    return 2;
  }
  return 0;
}
