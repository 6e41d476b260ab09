#pragma once
// The shell's "open" in the program's sandbox mode: the link goes to the
// sandbox provider, which records it (and shows it in its log), instead of
// starting a browser or a chat client.
#include <string>

#include "platform/http.h"
#include "platform/shell.h"

namespace rv {

class SandboxShell final : public ShellApi {
 public:
  static constexpr int kRequestMs = 3000;

  // pageSite: the provider's site of pages ("http://127.0.0.1:PORT").
  SandboxShell(HttpApi& http, std::string pageSite) : http_(http), pageSite_(std::move(pageSite)) {}

  // True when the provider has recorded the target.
  bool Open(const std::string& target) override;

 private:
  HttpApi& http_;
  const std::string pageSite_;
};

}  // namespace rv
