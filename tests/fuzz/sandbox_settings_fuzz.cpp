// sandbox.ini and the provider's key file against any bytes. Whatever the
// file says, the program ends up with a provider and sites on this machine
// (loopback addresses whose ports leave room for the five sites), a folder
// that is a whole path and no drive's root, and one notice line for each
// value it refused. A byte order mark or CR LF line ends change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/sandbox/sandbox_settings.h"

namespace {

const std::string kProgramDir = "C:\\Program Files\\Rovanta";

bool Separator(char c) { return c == '\\' || c == '/'; }

bool SameSettings(const rv::SandboxSettings& a, const rv::SandboxSettings& b) {
  return a.enabled == b.enabled && a.provider == b.provider && a.folder == b.folder &&
         a.ipEchoPageA == b.ipEchoPageA && a.ipEchoServiceB == b.ipEchoServiceB && a.lists == b.lists &&
         a.pages == b.pages && a.notes == b.notes;
}

void CheckSettings(const std::string& text) {
  const rv::SandboxSettings s = rv::ParseSandboxSettings(text, kProgramDir);
  const int port = rv::LoopbackPort(s.provider);
  if (port < 1 || port > 65530 || s.provider != "http://127.0.0.1:" + std::to_string(port)) std::abort();
  for (const std::string* site : {&s.ipEchoPageA, &s.ipEchoServiceB, &s.lists, &s.pages})
    if (rv::LoopbackPort(*site) == 0) std::abort();
  if (s.folder.empty() || (s.folder.size() > 1 && Separator(s.folder.back()))) std::abort();
  const bool drivePath = s.folder.size() >= 3 && s.folder[1] == ':' && Separator(s.folder[2]);
  if (!drivePath && !Separator(s.folder[0])) std::abort();
  if (s.notes.size() > 6) std::abort();
  if (rv::SandboxSettingsNotice(s).empty() != s.notes.empty()) std::abort();

  const std::string bom = "\xEF\xBB\xBF";
  if (text.rfind(bom, 0) != 0 && text.size() + bom.size() <= rv::kMaxSandboxFileBytes &&
      !SameSettings(s, rv::ParseSandboxSettings(bom + text, kProgramDir)))
    std::abort();
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (crlf.size() <= rv::kMaxSandboxFileBytes && !SameSettings(s, rv::ParseSandboxSettings(crlf, kProgramDir)))
    std::abort();
}

void CheckKey(const std::string& text) {
  const std::string key = rv::ParseSandboxKey(text);
  if (key.empty()) return;
  if (key.size() > 128 || text.find(key) == std::string::npos) std::abort();
  for (char c : key)
    if (c <= ' ' || c > '~') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckSettings(text);
  CheckKey(text);
  const int port = rv::LoopbackPort(text);
  if (port < 0 || port > 65535 || (port && text.rfind("http://127.0.0.1:", 0) != 0)) std::abort();
  return 0;
}
