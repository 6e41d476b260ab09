#pragma once
// The one process-wide record of shared variables. Integer fields are atomic
// 32-bit words; texts are SharedText.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/shared_text.h"
#include "platform/ras.h"

namespace rv {

enum class Line { Static, Dynamic };

// Tunnel type codes, written unchanged as the entry's VPN strategy.
enum VpnProtocol : int32_t { kPptp = 1, kL2tp = 3, kSstp = 5 };

class DialupKit;
class AdapterToolkit;
class MemoryDllLoader;

struct SessionState {
  std::atomic<int32_t> staticProtocol{0};
  SharedText staticServer;
  SharedText staticEntrySuffix;
  std::atomic<int32_t> staticStop{0};

  std::atomic<int32_t> dynamicProtocol{0};
  SharedText dynamicServer;
  SharedText dynamicEntrySuffix;
  std::atomic<int32_t> dynamicStop{0};
  // Counts the dynamic line's connects. Its workers remember the count they
  // were started under; once a later connect has changed it they have been
  // superseded and end at their next wait, touching nothing.
  std::atomic<int32_t> dynamicRun{0};
  // The run whose server cycle is alive, 0 when none: one cycle at a time.
  std::atomic<int32_t> dynamicCycleOwner{0};

  std::atomic<RasHandle> connectionHandle{0};
  std::atomic<int32_t> dialInProgress{0};
  // Window and control names of the status line that receives dial texts.
  SharedText statusWindow;
  SharedText statusControl;

  std::atomic<int32_t> serverCount{0};
  // Loads of list 1 under way: the list is empty until the newest one is in.
  std::atomic<int32_t> serverListLoads{0};
  std::atomic<int32_t> searchMatchCount{0};
  SharedText duplicateKey;
  std::atomic<int32_t> hotkeyId{0};

  DialupKit* staticDialer = nullptr;
  DialupKit* dynamicDialer = nullptr;
  AdapterToolkit* adapters = nullptr;
  MemoryDllLoader* skinLoader = nullptr;

  // Per-line accessors, so that the flows are written once for both lines.
  std::atomic<int32_t>& Stop(Line line) { return line == Line::Static ? staticStop : dynamicStop; }
  std::atomic<int32_t>& Protocol(Line line) {
    return line == Line::Static ? staticProtocol : dynamicProtocol;
  }
  SharedText& Server(Line line) { return line == Line::Static ? staticServer : dynamicServer; }
  SharedText& EntrySuffix(Line line) {
    return line == Line::Static ? staticEntrySuffix : dynamicEntrySuffix;
  }
  DialupKit* Dialer(Line line) { return line == Line::Static ? staticDialer : dynamicDialer; }
};

}  // namespace rv
