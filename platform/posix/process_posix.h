#pragma once
// Real processes on the host: a command line runs as `/bin/sh -c LINE`,
// with standard input from /dev/null and none of the program's other files
// or sockets. It is not waited for; a thread of its own reaps it when it ends.
#include "platform/process.h"

namespace rv {

class ProcessPosix final : public ProcessApi {
 public:
  bool StartHidden(const std::string& commandLine) override;
  bool StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) override;
};

}  // namespace rv
