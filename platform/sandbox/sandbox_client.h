#pragma once
// One request to the sandbox provider's VPN service, as every piece of the
// program's sandbox mode sends it: a GET of the wire's form
// (sandbox_wire.h) carrying the provider's key of this run, without which
// the provider refuses it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/sandbox/sandbox_key.h"
#include "platform/sandbox/sandbox_wire.h"

namespace rv {

class SandboxClient {
 public:
  // provider: "http://127.0.0.1:PORT"; key: the provider's key, shared by
  // the clients of one program.
  SandboxClient(HttpApi& http, std::string provider, std::shared_ptr<SandboxKey> key)
      : http_(&http), provider_(std::move(provider)), key_(std::move(key)) {}
  // A key that never changes.
  SandboxClient(HttpApi& http, std::string provider, std::string key)
      : SandboxClient(http, std::move(provider), std::make_shared<SandboxKey>(std::move(key))) {}

  // The reply's lines without the closing "end"; nullopt when there is no
  // reply (no provider, a refusal, a cut-off answer). A request refused for
  // a key the provider no longer has is sent once more with its new key.
  std::optional<std::vector<sandbox_wire::Words>> Ask(const std::string& path, const sandbox_wire::Params& params,
                                                      int timeoutMs) const {
    const std::string key = key_->Current();
    auto reply = sandbox_wire::ParseReply(Get(path, params, timeoutMs, key));
    if (!reply && key_->Renewed(key)) reply = sandbox_wire::ParseReply(Get(path, params, timeoutMs, key_->Current()));
    return reply;
  }

 private:
  std::string Get(const std::string& path, const sandbox_wire::Params& params, int timeoutMs,
                  const std::string& key) const {
    return http_->Get(sandbox_wire::Url(provider_, path, params), {{sandbox_wire::kKeyHeader, key}}, timeoutMs);
  }

  HttpApi* http_;
  std::string provider_;
  std::shared_ptr<SandboxKey> key_;
};

}  // namespace rv
