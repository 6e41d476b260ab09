#pragma once
// The control interface's routes over HTTP, with its rules:
//   403  an Origin header, or a Host other than 127.0.0.1 or localhost (with
//        the interface's port or none): a web page in a browser must not
//        drive the line, neither directly nor through a name that resolves
//        to this machine;
//   401  no "Authorization: Bearer KEY" with the file's key (for the report
//        page, no ?key=KEY: a browser cannot add a header to a typed address);
//   404  an unknown route, 405 a known route with another method;
//   413  a body over 64 KiB; 400 malformed JSON or a bad parameter.
// Every error answer is {"error": "..."} in plain words.
//   GET  /v1/status, /v1/servers, /v1/addresses
//   GET  /v1/ledger[?since=2026-12-13T14:05:09+08:00] the address ledger's rows
//        as JSON (404 while it is off), /v1/ledger.csv the same as the file
//   GET  /?key=KEY  the report page (control/report_page.h), read-only
//   POST /v1/rotate, /v1/connect (optional {"timeout_s": 5..600}, default 120),
//        /v1/disconnect
#include <atomic>
#include <string>

#include "control/line_control.h"
#include "control/line_gate.h"
#include "platform/loopback_http_server.h"

namespace rv {

inline constexpr int kDefaultRotateTimeoutS = 120;
inline constexpr int kMinRotateTimeoutS = 5;
inline constexpr int kMaxRotateTimeoutS = 600;
inline constexpr size_t kMaxControlBodyBytes = 64 * 1024;

class ControlRoutes {
 public:
  ControlRoutes(LineControl& line, std::string key, int port)
      : line_(line), gate_(line), key_(std::move(key)), port_(port) {}

  LoopbackReply Handle(const LoopbackRequest& request);
  int SharingRotation() { return gate_.Sharing(); }
  // The port the server was given when it chose one itself.
  void SetPort(int port) { port_ = port; }

  // The answer to a request the server refused before it came here.
  static LoopbackReply Refusal(int status);

 private:
  LoopbackReply Guard(const LoopbackRequest& request) const;
  LoopbackReply LedgerReply(const LoopbackRequest& request);
  LoopbackReply ReportReply();
  bool HostAllowed(const std::string& host) const;

  LineControl& line_;
  LineGate gate_;
  const std::string key_;
  std::atomic<int> port_;
};

// {"error": words} with `status`.
LoopbackReply ErrorReply(int status, const std::string& words);

}  // namespace rv
