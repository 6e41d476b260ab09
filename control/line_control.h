#pragma once
// What the control interface asks of the line: the seam between the HTTP
// routes (control_routes.h) and the line session that really dials. The
// program implements it over the session; the tests with a fake.
//
// Every call may come from any of the server's threads, several at once;
// the routes never ask for two rotations (or connects) at once, but Status,
// Servers and Addresses come whenever they are asked, and Disconnect may come
// while a Rotate or Connect runs (it should end that one with a 409).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger.h"

namespace rv {

struct ControlStatus {
  std::string edition;   // "static" | "dynamic"
  std::string state;     // "idle" | "dialing" | "connected" | "redialing" | "rotating" | "stopping"
  std::string server, city, protocol, entry, address, region;  // protocol: "PPTP" | "L2TP" | "SSTP"
  std::optional<std::string> connectedSince;  // ISO 8601 with +08:00, or none
  int64_t rotations = 0;
  int64_t lastRotationMs = 0;
};

// The outcome of a connect, a rotation or a disconnect.
struct RotationAnswer {
  int httpStatus = 200;  // 200; 409 the line cannot do it now, 503 the service failed the dial, 504 time-out
  std::string error;     // for any other status: plain words for the caller
  std::string address, region, server, city, previous;
  int64_t tookMs = 0, hangupMs = 0, dialMs = 0, verifyMs = 0;
  int repeatsRejected = 0;
};

// An answer that refuses: `status` with its plain words.
inline RotationAnswer Refused(int status, std::string words) {
  RotationAnswer answer;
  answer.httpStatus = status;
  answer.error = std::move(words);
  return answer;
}

struct ServerRow {
  std::string name, status, address, speed;
  bool maintenance = false;
};

struct AddressRow {
  std::string time, address, region, server;
  bool rejected = false;  // the duplicate filter turned it away
};

struct LedgerView {
  std::vector<LedgerRow> rows;
  int days = 0;
  LocalTime now{};
};

class LineControl {
 public:
  virtual ~LineControl() = default;
  virtual ControlStatus Status() = 0;
  // Drop the connection and connect again; answers once the line is
  // connected with a new address the address query verified and the
  // duplicate filter (when on) accepted, or with an error by `timeoutS`.
  virtual RotationAnswer Rotate(int timeoutS) = 0;
  // As the connect button, answered as Rotate is.
  virtual RotationAnswer Connect(int timeoutS) = 0;
  // As the disconnect button; answers once the line is idle (only its
  // status and error count).
  virtual RotationAnswer Disconnect() = 0;
  // The rows the dynamic line shows; none on the static line (404).
  virtual std::optional<std::vector<ServerRow>> Servers() = 0;
  // The addresses this run has logged, oldest first.
  virtual std::vector<AddressRow> Addresses() = 0;
  // The address ledger's rows, oldest first, its reuse window and the
  // time now; none when the ledger is off.
  virtual std::optional<LedgerView> Ledger() { return std::nullopt; }
  // What the report page shows of the ledger; none when it is off. Made
  // from all its rows unless the line keeps it in memory.
  virtual std::optional<LedgerSummary> LedgerReport() {
    const std::optional<LedgerView> view = Ledger();
    if (!view) return std::nullopt;
    return SummaryOf(view->rows, view->days, view->now);
  }
};

// A verified new address, as the OnNewAddress command is told of it.
struct NewAddress {
  std::string address, region, server, previous;
  int64_t tookMs = 0;
};

}  // namespace rv
