#pragma once
// Whether the program runs in sandbox mode and where its provider is, from
// sandbox.ini beside the program (UTF-8, private-profile layout):
//   [Sandbox]
//   Enabled=1                       0 (or no/false/off): the real service, shell and WMI
//   Provider=http://127.0.0.1:18780 the provider's VPN service; loopback only
//   Folder=sandbox                  network connections and browser stores;
//                                   relative to the program's folder
//   IpEchoPageA=, IpEchoServiceB=   the echo sites; by default the provider's
//                                   port + 1 ("/") and port + 3 ("/getip.aspx")
//   Lists=, Pages=                  the provider's list site and page site
//                                   (http://127.0.0.1:PORT); by default its
//                                   port + 4 and port + 5
// No file, or a key left out, means its default: sandbox mode is on.
// The provider's key of its run comes from sandbox-key.txt beside the program
// (sandbox_wire.h), which the provider writes when it starts.
#include <string>
#include <vector>

namespace rv {

inline constexpr const char* kSandboxFileName = "sandbox.ini";
inline constexpr int kDefaultSandboxPort = 18780;
inline constexpr size_t kMaxSandboxFileBytes = 64 * 1024;

struct SandboxSettings {
  bool enabled = true;
  std::string provider;  // "http://127.0.0.1:PORT"
  std::string folder;    // absolute, no trailing separator
  std::string ipEchoPageA, ipEchoServiceB;
  // One sentence for each value refused (and the default taken instead).
  std::vector<std::string> notes;
  std::string key;  // the provider's key of this run; empty when unknown
  // Where the key is read again when the provider no longer takes it (a
  // provider started anew); empty: never.
  std::string keyFile;
  std::string lists, pages;  // "http://127.0.0.1:PORT" of the list site and the page site
};

// programDir: the program's folder without a trailing separator.
SandboxSettings ParseSandboxSettings(const std::string& iniText, const std::string& programDir);

// What the program tells the user at start when settings were refused;
// empty when there are none.
std::string SandboxSettingsNotice(const SandboxSettings& settings);
// The key in the text of the key file: its first line without surrounding
// spaces; empty unless it is 1 to 128 visible ASCII characters.
std::string ParseSandboxKey(const std::string& fileText);

// The port of "http://127.0.0.1:PORT[/...]"; 0 for any other address.
int LoopbackPort(const std::string& url);

}  // namespace rv
