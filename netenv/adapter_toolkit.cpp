/*
 * Reads and switches the state of a named network connection through the platform's
 * network-connections interface. Status comes from a WMI query on Win32_NetworkAdapter, or from a
 * walk of the shell's connection list when that query cannot be made. Every status read and switch
 * holds a Turn, so only one runs at a time, and messages are pumped while waiting and between the
 * objects visited. On the WMI path, COM stays initialised from RunWmiQuery's success until
 * WmiStatus releases it.
 */
#include "netenv/adapter_toolkit.h"

#include <cctype>

#include "core/app.h"
#include "platform/net_connections.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr const char* kWmiNamespace = "root\\cimv2";
constexpr const char* kStatusProperty = "NetConnectionStatus";
constexpr int kMaxAdapterObjects = 10;
constexpr int64_t kTurnPollMs = 10;

// Trims spaces only, not tabs, and lowercases ASCII, so " Ethernet " matches "ethernet".
std::string TrimmedAsciiLower(const std::string& s) {
  size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  size_t end = s.find_last_not_of(' ');
  std::string out = s.substr(begin, end - begin + 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool SameConnectionName(const std::string& listed, const std::string& wanted) {
  return TrimmedAsciiLower(listed) == TrimmedAsciiLower(wanted);
}

std::string AdapterStatusQuery(const std::string& connectionName) {
  std::string literal;
  for (char c : connectionName) {
    // A quote or backslash gets a backslash before it so the name stays inside the WQL string
    // literal: Wi'Fi becomes Wi\'Fi.
    if (c == '\'' || c == '\\') literal += '\\';
    literal += c;
  }
  return "Select * From Win32_NetworkAdapter WHERE NetConnectionID='" + literal + "'";
}

// Turn is not reentrant: a thread that already holds it and builds another would wait forever.
AdapterToolkit::Turn::Turn(AdapterToolkit& kit) : kit_(kit) {
  while (kit_.busy_.exchange(true)) PumpingWait(kit_.app_.rt(), kTurnPollMs);
}

AdapterToolkit::Turn::~Turn() { kit_.busy_ = false; }

void AdapterToolkit::PumpMessages() { PumpingWait(app_.rt(), 0); }

bool AdapterToolkit::RunWmiQuery(const std::string& nameSpace, const std::string& wql) {
  NetConnectionsApi& net = *app_.platform.netConnections;
  // Any COM initialisation the thread already has is undone before initialising with true, the
  // mode only this path uses.
  net.ComUninitialize();
  if (!net.ComInitialize(true)) return false;
  if (!securityInitialised_) {
    // Only the first call in a process can succeed; later ones are not tried.
    net.ComInitializeSecurity();
    securityInitialised_ = true;
  }
  // On failure, everything acquired is released here, so GetConnectionStatus can go straight to
  // the shell path.
  if (!net.WmiConnect(nameSpace) || !net.WmiExecQuery(wql)) {
    net.WmiRelease();
    net.ComUninitialize();
    return false;
  }
  return true;
}

int32_t AdapterToolkit::WmiStatus() {
  NetConnectionsApi& net = *app_.platform.netConnections;
  int32_t status = kConnectionNotFound;
  // Reads at most 10 matching adapters, and the last one read gives the status; with none, it
  // stays kConnectionNotFound.
  for (int i = 0; i < kMaxAdapterObjects; ++i) {
    int32_t value = 0;
    if (!net.WmiNextInteger(kStatusProperty, &value)) break;
    status = value;
    PumpMessages();
  }
  net.WmiRelease();
  net.ComUninitialize();
  return status;
}

int32_t AdapterToolkit::ShellStatus(const std::string& name) {
  NetConnectionsApi& net = *app_.platform.netConnections;
  int32_t status = kConnectionNotFound;
  if (!net.ComInitialize(false)) return status;
  // The walk stops at the first matching name; if none matches, the status stays
  // kConnectionNotFound.
  net.VisitShellConnections([&](const ShellConnection& c) {
    if (SameConnectionName(c.name, name)) {
      status = c.status;
      return ShellAction::Stop;
    }
    PumpMessages();
    return ShellAction::Next;
  });
  net.ComUninitialize();
  return status;
}

int32_t AdapterToolkit::GetConnectionStatus(const std::string& name) {
  if (!app_.platform.netConnections) return kConnectionNotFound;
  Turn turn(*this);
  if (RunWmiQuery(kWmiNamespace, AdapterStatusQuery(name))) return WmiStatus();
  return ShellStatus(name);
}

void AdapterToolkit::SwitchConnection(const std::string& name, bool enable) {
  // netConnections is not tested here; both callers test it before calling.
  NetConnectionsApi& net = *app_.platform.netConnections;
  Turn turn(*this);
  if (!net.ComInitialize(false)) return;
  net.VisitShellConnections([&](const ShellConnection& c) {
    // A switch a run started (a drop's cut) is not made once that run has
    // ended: the user has disconnected or connected again meanwhile.
    if (SameConnectionName(c.name, name))
      return !WorkerMayAct() ? ShellAction::Stop : enable ? ShellAction::ConnectAndStop : ShellAction::DisconnectAndStop;
    PumpMessages();
    return ShellAction::Next;
  });
  net.ComUninitialize();
}

bool AdapterToolkit::EnableConnection(const std::string& name) {
  if (!app_.platform.netConnections) return false;
  SwitchConnection(name, true);
  // SwitchConnection's Turn has ended before GetConnectionStatus takes its own. Success is judged
  // by the status read afterwards.
  return GetConnectionStatus(name) == kConnectionConnected;
}

bool AdapterToolkit::DisableConnection(const std::string& name) {
  if (!app_.platform.netConnections) return false;
  SwitchConnection(name, false);
  return GetConnectionStatus(name) == kConnectionDisconnected;
}

}  // namespace rv
