#pragma once
// HTTP GET on Windows through the WinHttp API, with the request object's
// behaviour (its headers, time-outs, redirects, certificate option) and a
// body read in pieces, so that the size cap bounds what the call holds.
#include "platform/http.h"

namespace rv::win32 {

class HttpWin32 final : public HttpApi {
 public:
  // Each call opens its own session, so calls on different threads share
  // nothing and no cookie carries over.
  std::string Get(const std::string& url, const HttpHeaders& headers, int timeoutMs) override;
};

// Whether WinHttp takes the option that ignores certificate errors; where it
// does not, untrusted or expired certificates fail.
bool RequestObjectTakesCertificateOption();

}  // namespace rv::win32
