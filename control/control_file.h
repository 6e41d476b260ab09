#pragma once
// rovanta-control.ini beside the program (UTF-8, a byte order mark allowed)
// turns the control interface on:
//   [Control]
//   Enabled=1             1 (or yes/true/on) on; 0 (no/false/off), empty or missing: off
//   Port=18800            1024 to 65535, on 127.0.0.1; empty or missing: 18800
//   Key=...               16 to 256 visible ASCII characters; missing or shorter:
//                         a random 128-bit key is made at start and written here
//   OnNewAddress=         a command line started after each verified new address
// and the address ledger (rovanta-ledger.csv):
//   [Ledger]
//   Enabled=1             as above; off unless it says 1
//   Days=30               0 to 36500: how long an address counts as used;
//                         0: only the results log counts; empty or missing: 30
//   GiveUpAfter=0         0 to 1000000: stop rotating after so many repeats
//                         in a row; 0: redial for ever
// Names and the section are matched without regard to case; the first of a
// name counts; lines starting with ';' or '#' are comments. A value that
// breaks these rules keeps the interface off and is said in a notice.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

class FilesApi;

inline constexpr const char* kControlFileName = "rovanta-control.ini";
inline constexpr size_t kMaxControlFileBytes = 64 * 1024;
inline constexpr int kDefaultControlPort = 18800;
inline constexpr size_t kMinControlKeyLength = 16;
inline constexpr size_t kMaxControlKeyLength = 256;
inline constexpr size_t kMaxOnNewAddressBytes = 32767;

struct ControlSettings {
  bool enabled = false;
  int port = kDefaultControlPort;
  std::string key;  // empty or shorter than the least: a new one is needed
  std::string onNewAddress;
  // One sentence for each value that breaks the rules; any keeps the interface off.
  std::vector<std::string> problems;

  bool On() const { return enabled && problems.empty(); }
  bool NeedsKey() const { return key.size() < kMinControlKeyLength; }
};

ControlSettings ParseControlFile(std::string_view text);

inline constexpr int kDefaultLedgerDays = 30;
inline constexpr int kMaxLedgerDays = 36500;
inline constexpr int kMaxGiveUpAfter = 1000000;

struct LedgerSettings {
  bool enabled = false;
  int days = kDefaultLedgerDays;
  int giveUpAfter = 0;
  // One sentence for each value that breaks the rules; any keeps the ledger off.
  std::vector<std::string> problems;

  bool On() const { return enabled && problems.empty(); }
};

LedgerSettings ParseLedgerSection(std::string_view text);
// What the program tells the user at start when the section keeps the
// ledger off; empty when it has nothing to say.
std::string LedgerNotice(const LedgerSettings& settings);

// The file's text with its Key set to `key`: the first Key line of the
// section replaced, or one added after the section's last line; every other
// byte (the byte order mark, comments, line ends) as it was.
std::string WithControlKey(std::string_view text, std::string_view key);

// Fills bytes from the system's random generator; false when it cannot.
using RandomBytes = std::function<bool(void* out, size_t size)>;
// A new key: 128 random bits as 32 lowercase hex digits; empty when the
// generator fails.
std::string NewControlKey(const RandomBytes& random);

// Reads the file beside the program through `files`; when the interface is
// on and its key is missing or short, makes a key and writes it into the
// file (a problem when either cannot be done).
ControlSettings LoadControlFile(FilesApi& files, const std::string& programDir, const RandomBytes& random);

// What the program tells the user at start when the file keeps the interface
// off; empty when it has nothing to say.
std::string ControlFileNotice(const ControlSettings& settings);

}  // namespace rv
