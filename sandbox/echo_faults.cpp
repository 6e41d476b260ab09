/*
 * Produces the broken replies through httplib's content providers: the cut and endless replies
 * keep their page in a shared_ptr captured by the provider, which the server calls again as it
 * sends, and nap through the caller's EchoNap so that a closing site ends them.
 */
#include "sandbox/echo_faults.h"

#include <httplib.h>

#include <cstdlib>
#include <memory>

namespace rv::sandbox {

namespace {

// The hop number of a redirected request ("?hop=N"), 0 for the first.
long Hop(const httplib::Request& req) {
  // A missing or non-numeric hop counts as 0, so the first redirect points at ?hop=1 and the next
  // at ?hop=2.
  return req.has_param("hop") ? std::strtol(req.get_param_value("hop").c_str(), nullptr, 10) : 0;
}

void Cut(const std::string& page, const std::string& contentType, httplib::Response& res) {
  auto body = std::make_shared<std::string>(page);
  const size_t half = body->size() / 2;
  // The provider returning false after the first half makes the server drop
  // the connection with the rest of the promised length unsent.
  res.set_content_provider(body->size(), contentType,
                           [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                             // A 10-byte page gives half 5: the first call writes bytes 0 to 4,
                             // and the next call, at offset 5, returns false.
                             if (offset >= half) return false;
                             return sink.write(body->data() + offset, half - offset);
                           });
}

void Endless(const std::string& page, const std::string& contentType, httplib::Response& res, EchoNap nap) {
  auto body = std::make_shared<std::string>(page);
  auto sent = std::make_shared<bool>(false);
  res.set_chunked_content_provider(contentType, [body, sent, nap](size_t, httplib::DataSink& sink) {
    if (!*sent) {
      *sent = true;
      return sink.write(body->data(), body->size());
    }
    if (!nap(kEndlessIntervalMs)) return false;
    // One static run of spaces serves every endless reply; 1 KiB every 20 ms is at most about 50
    // KiB a second.
    static const std::string padding(kEndlessPieceBytes, ' ');
    return sink.write(padding.data(), padding.size());
  });
}

}  // namespace

void AnswerEchoFault(EchoFault fault, const std::string& page, const std::string& contentType,
                     const std::string& selfUrl, const httplib::Request& req, httplib::Response& res,
                     EchoNap nap) {
  switch (fault) {
    case EchoFault::Cut:
      return Cut(page, contentType, res);
    case EchoFault::Endless:
      return Endless(page, contentType, res, nap);
    case EchoFault::Fail:
      res.status = 500;
      res.set_content(kServerErrorPage, "text/html");
      return;
    case EchoFault::Redirect:
      res.set_redirect(selfUrl + "?hop=" + std::to_string(Hop(req) + 1), 302);
      return;
  }
}

}  // namespace rv::sandbox
