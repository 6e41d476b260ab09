#pragma once
// The echo sites' broken answers: a reply cut off in the middle, a reply
// that never ends, a server error and a redirect loop. Each is a real HTTP
// exchange on the wire, so the program's HTTP client meets it as it would
// meet a broken site.
#include <functional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace rv::sandbox {

enum class EchoFault {
  Cut,       // the head promises the whole page; half of it comes, then the connection closes
  Endless,   // the page, then padding without end, a piece at a time
  Fail,      // status 500 with an error page
  Redirect,  // 302 to the same page with one more hop, for ever
};

// Waits `ms`; false when the site is being closed meanwhile (the answer then stops).
using EchoNap = std::function<bool(int ms)>;

// Fills `res` with the fault's answer to `req`. page: the endpoint's page
// (bytes); contentType: its type; selfUrl: the endpoint's own URL, where the
// redirect loop points.
void AnswerEchoFault(EchoFault fault, const std::string& page, const std::string& contentType,
                     const std::string& selfUrl, const httplib::Request& req, httplib::Response& res,
                     EchoNap nap);

// The body of the server error.
inline constexpr const char* kServerErrorPage = "<html><body><h1>500 Internal Server Error</h1></body></html>";

// Pace of the endless reply: a piece of padding every interval, slow enough
// that no client's size cap ends it before its time limit does.
inline constexpr int kEndlessPieceBytes = 1024;
inline constexpr int kEndlessIntervalMs = 20;

}  // namespace rv::sandbox
