/*
 * Simulates network adapters for sandbox mode behind the WMI and shell connection interfaces,
 * keeping them in network.txt under the given folder. Each public call rereads the file under the
 * mutex. WmiConnect must succeed before WmiExecQuery fills the list of statuses that
 * WmiNextInteger hands out one at a time, and WmiRelease clears that list. VisitShellConnections
 * reads a snapshot, calls the visitor without the lock, and acts on the first action other than
 * Next.
 */
#include "backends/sandbox/sandbox_net_connections.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/local_files.h"

namespace rv {

namespace {

constexpr size_t kMaxFileBytes = 64 * 1024;
// Statuses written for connect and disconnect actions; reading accepts any status from -1 to 12.
constexpr int32_t kConnected = 2, kDisconnected = 0;

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Reading starts just after the opening quote, and a backslash takes the next character literally,
// so "NetConnectionID='a\'b'" yields "a'b". A name that runs off the end, even after a trailing
// backslash, gives empty.
std::string QueriedConnectionName(const std::string& wql) {
  static const std::string kKey = "NetConnectionID='";
  size_t at = wql.find(kKey);
  if (at == std::string::npos) return {};
  std::string name;
  for (size_t i = at + kKey.size(); i < wql.size(); ++i) {
    if (wql[i] == '\\' && i + 1 < wql.size()) {
      name += wql[++i];
    } else if (wql[i] == '\'') {
      return name;
    } else {
      name += wql[i];
    }
  }
  return {};  // no closing quote
}

SandboxNetConnections::SandboxNetConnections(std::string folder) : path_(std::move(folder) + "/network.txt") {}

std::vector<SandboxNetConnections::Adapter> SandboxNetConnections::ReadLocked() {
  const std::optional<std::string> text = ReadLocalFile(path_, kMaxFileBytes);
  // An unreadable file stands for two connected adapters, while an empty file gives none.
  if (!text) return {{"WLAN", kConnected}, {"本地连接", kConnected}};
  std::vector<Adapter> adapters;
  for (const std::string& line : TextLines(*text)) {
    char* end = nullptr;
    long status = std::strtol(line.c_str(), &end, 10);
    // A line must be a decimal status, one space, then the name, so "2 WLAN" gives {WLAN, 2}.
    // Lines with no such space, a status outside -1..12, or an empty name are skipped.
    if (end == line.c_str() || *end != ' ' || status < -1 || status > 12) continue;
    std::string name = end + 1;
    if (!name.empty()) adapters.push_back({name, static_cast<int32_t>(status)});
  }
  return adapters;
}

bool SandboxNetConnections::WriteLocked(const std::vector<Adapter>& adapters) {
  std::string text;
  // Writes CRLF lines in the "STATUS NAME" form ReadLocked parses, so a rewrite reads back the
  // same adapters.
  for (const Adapter& a : adapters) text += std::to_string(a.status) + " " + a.name + "\r\n";
  return WriteLocalFile(path_, text);
}

std::vector<SandboxNetConnections::Adapter> SandboxNetConnections::Adapters() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ReadLocked();
}

bool SandboxNetConnections::WmiConnect(const std::string& nameSpace) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only root\cimv2, in any ASCII case, connects; otherwise every query fails until another
  // connect.
  connected_ = SameIgnoringAsciiCase(nameSpace, "root\\cimv2");
  return connected_;
}

bool SandboxNetConnections::WmiExecQuery(const std::string& wql) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) return false;
  results_.clear();
  next_ = 0;
  // WQL compares texts without regard to ASCII case.
  const std::string name = QueriedConnectionName(wql);
  for (const Adapter& a : ReadLocked())
    if (SameIgnoringAsciiCase(a.name, name)) results_.push_back(a.status);
  return true;
}

bool SandboxNetConnections::WmiNextInteger(const std::string& property, int32_t* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (next_ >= results_.size()) return false;
  *value = property == "NetConnectionStatus" ? results_[next_] : 0;
  ++next_;
  return true;
}

void SandboxNetConnections::WmiRelease() {
  std::lock_guard<std::mutex> lock(mutex_);
  connected_ = false;
  results_.clear();
  next_ = 0;
}

bool SandboxNetConnections::VisitShellConnections(
    const std::function<ShellAction(const ShellConnection&)>& visit) {
  std::vector<Adapter> adapters;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    adapters = ReadLocked();
  }
  // The visitor pumps messages: no lock is held while it runs.
  for (Adapter& a : adapters) {
    ShellAction action = visit({a.name, a.status});
    if (action == ShellAction::Next) continue;
    // Only the first change request is acted on. The file is reread under the lock so edits made
    // while the visitor ran survive, and every adapter with that exact name gets the new status.
    if (action == ShellAction::Stop) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Adapter> now = ReadLocked();
    for (Adapter& n : now)
      if (n.name == a.name) n.status = action == ShellAction::ConnectAndStop ? kConnected : kDisconnected;
    WriteLocked(now);
    return true;
  }
  return true;
}

}  // namespace rv
