#pragma once
#include <string>
#include <utility>
#include <vector>

namespace rv {

// Variables a started command gets on top of the program's own environment
// (a name given here replaces the inherited one).
using EnvironmentVars = std::vector<std::pair<std::string, std::string>>;

class ProcessApi {
 public:
  virtual ~ProcessApi() = default;
  // Starts a command line with a hidden window and does not wait for it.
  virtual bool StartHidden(const std::string& commandLine) = 0;
  // The same, with `vars` added to the environment the command inherits.
  virtual bool StartHiddenWithEnvironment(const std::string& commandLine, const EnvironmentVars& vars) = 0;
};

}  // namespace rv
