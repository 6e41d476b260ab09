/*
 * Reads the control file and, when it is on, starts a loopback HTTP server whose requests go to
 * the routes; any failure goes into the start-up notice.
 */
#include "control/control_interface.h"

#include "platform/secure_random.h"

namespace rv {

std::unique_ptr<ControlInterface> ControlInterface::Start(ControlSettings& settings, LineControl& line,
                                                          Runtime& runtime, ProcessApi& process) {
  // Plain new is needed because the constructor is private; the object is on the heap before the
  // handler captures &routes_, so that pointer stays valid when the unique_ptr is moved out.
  std::unique_ptr<ControlInterface> control(new ControlInterface(settings, line, runtime, process));
  LoopbackServerOptions options;
  options.port = settings.port;
  options.maxBodyBytes = kMaxControlBodyBytes;
  options.handler = [routes = &control->routes_](const LoopbackRequest& request) { return routes->Handle(request); };
  options.refusal = ControlRoutes::Refusal;
  control->server_ = LoopbackHttpServer::Start(std::move(options));
  if (control->server_) {
    // The routes are told the port the server reports.
    control->routes_.SetPort(control->server_->Port());
    return control;
  }
  settings.problems.push_back(std::string("端口 ").append(std::to_string(settings.port)) +
                              " 已被占用，或不能在 127.0.0.1 上打开。");
  return nullptr;
}

ControlStart StartControlInterface(App& app, LineControl& line) {
  ControlSettings settings = LoadControlFile(*app.platform.files, app.config.programDir, SecureRandomBytes);
  ControlStart start;
  if (settings.On()) start.control = ControlInterface::Start(settings, line, *app.platform.runtime, *app.platform.process);
  // The notice is made after Start, so a port that cannot be opened is reported too.
  start.notice = ControlFileNotice(settings);
  return start;
}

}  // namespace rv
