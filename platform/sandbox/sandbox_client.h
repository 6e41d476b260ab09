#pragma once
// One request to the sandbox provider's VPN service, as every piece of the
// program's sandbox mode sends it: a GET of the wire's form
// (sandbox_wire.h) carrying the provider's key of this run, without which
// the provider refuses it.
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/sandbox/sandbox_wire.h"

namespace rv {

class SandboxClient {
 public:
  // provider: "http://127.0.0.1:PORT"; key: the provider's key of this run.
  SandboxClient(HttpApi& http, std::string provider, std::string key)
      : http_(&http), provider_(std::move(provider)), key_(std::move(key)) {}

  // The reply's lines without the closing "end"; nullopt when there is no
  // reply (no provider, a refusal, a cut-off answer).
  std::optional<std::vector<sandbox_wire::Words>> Ask(const std::string& path, const sandbox_wire::Params& params,
                                                      int timeoutMs) const {
    return sandbox_wire::ParseReply(Get(path, params, timeoutMs));
  }
  // The body of the reply whatever it holds.
  std::string Get(const std::string& path, const sandbox_wire::Params& params, int timeoutMs) const {
    return http_->Get(sandbox_wire::Url(provider_, path, params), {{sandbox_wire::kKeyHeader, key_}}, timeoutMs);
  }

 private:
  HttpApi* http_;
  std::string provider_, key_;
};

}  // namespace rv
