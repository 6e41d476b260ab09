#pragma once
// The control interface as the program starts it: rovanta-control.ini read
// (a key made and written when it has none), the HTTP server on
// 127.0.0.1:Port answering on threads of its own, and the OnNewAddress
// command. The program calls StartControlInterface once at start-up with its
// line (LineControl), shows the notice when there is one (特别提示), and
// tells the interface of every verified new address.
#include <memory>
#include <string>

#include "control/address_hook.h"
#include "control/control_file.h"
#include "control/control_routes.h"
#include "control/line_control.h"
#include "core/app.h"
#include "platform/loopback_http_server.h"

namespace rv {

class ControlInterface {
 public:
  // Serves `line` as `settings` say (they must be On()); null, with the
  // reason added to `settings.problems`, when the port cannot be had.
  static std::unique_ptr<ControlInterface> Start(ControlSettings& settings, LineControl& line, Runtime& runtime,
                                                 ProcessApi& process);

  int Port() const { return server_->Port(); }
  // After each verified new address (of any connect, rotation or cycle):
  // starts the OnNewAddress command, never waiting for it.
  void OnVerifiedAddress(const NewAddress& address) { hook_.Run(address); }
  // Stops taking requests and waits for those being answered (a rotation
  // being waited for included).
  void Stop() { server_->Stop(); }

 private:
  ControlInterface(const ControlSettings& settings, LineControl& line, Runtime& runtime, ProcessApi& process)
      : routes_(line, settings.key, settings.port), hook_(settings.onNewAddress, runtime, process) {}

  ControlRoutes routes_;
  NewAddressHook hook_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

struct ControlStart {
  std::unique_ptr<ControlInterface> control;  // null: the interface is off
  std::string notice;                         // what to tell the user; empty: nothing
};

ControlStart StartControlInterface(App& app, LineControl& line);

}  // namespace rv
