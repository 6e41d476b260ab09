// The body is read in pieces of at most kPiece bytes and the request is
// closed once the cap is reached: an endless or huge reply costs the cap,
// not its size. The whole call is bounded by a deadline as well as each
// phase by its time-out: a server that trickles bytes would otherwise keep
// the call going for ever.
#include "platform/win32/http_winhttp.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/win32/owned_handle.h"
#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

constexpr DWORD kPiece = 64 * 1024;
// Unknown authority, wrong usage, wrong common name, expired date.
constexpr DWORD kIgnoreCertificateErrors = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                                           SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                                           SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;

// The owner of a session, connection or request (platform/win32/owned_handle.h).
struct InternetTraits : NullIsInvalid<HINTERNET, HandleKind::kInternet> {
  static void Release(HINTERNET h) { WinHttpCloseHandle(h); }
};
using Internet = Owned<InternetTraits>;

struct Target {
  std::wstring host, path;  // path with its query
  INTERNET_PORT port = 0;
  bool secure = false;
};

bool Crack(const std::wstring& url, Target* t) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &c) || !c.lpszHostName) return false;
  t->host.assign(c.lpszHostName, c.dwHostNameLength);
  if (c.lpszUrlPath) t->path.assign(c.lpszUrlPath, c.dwUrlPathLength);
  if (c.lpszExtraInfo) t->path.append(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (t->path.empty()) t->path = L"/";
  t->port = c.nPort;
  t->secure = c.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

// The time left before the deadline; 0 once it has passed.
class Deadline {
 public:
  explicit Deadline(int ms) : end_(GetTickCount64() + static_cast<ULONGLONG>(ms)) {}
  int Left() const {
    const ULONGLONG now = GetTickCount64();
    return now >= end_ ? 0 : static_cast<int>(std::min<ULONGLONG>(end_ - now, INT_MAX));
  }

 private:
  ULONGLONG end_;
};

// The phases' time-outs: `timeoutMs` each, or the request object's own.
void SetTimeouts(HINTERNET request, int timeoutMs) {
  if (timeoutMs > 0)
    WinHttpSetTimeouts(request, timeoutMs, timeoutMs, timeoutMs, timeoutMs);
  else
    WinHttpSetTimeouts(request, 0, kHttpDefaultConnectMs, kHttpDefaultReceiveMs, kHttpDefaultReceiveMs);
}

// A receive phase never outlasts the deadline.
void LimitReceive(HINTERNET request, int timeoutMs, const Deadline& deadline) {
  // 0 would mean no limit at all.
  DWORD ms = static_cast<DWORD>(std::max(1, std::min(timeoutMs > 0 ? timeoutMs : kHttpDefaultReceiveMs, deadline.Left())));
  WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &ms, sizeof ms);
}

bool IgnoreCertificateErrors(HINTERNET request) {
  DWORD flags = kIgnoreCertificateErrors;
  return WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags) != FALSE;
}

// The length the response's head promises, 0 when it names none.
DWORD PromisedLength(HINTERNET request) {
  DWORD length = 0, size = sizeof length;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX))
    return 0;
  return length;
}

// The body as it ended: one shorter than its head promised was cut off by
// the server or the network (WinHttp hands such a body over as if whole),
// and a page cut in the middle is no answer.
std::string Ended(std::string body, DWORD promised) {
  return body.size() < promised ? std::string() : body;
}

// At most kMaxHttpBodyBytes of the body, read until the end, the cap or the deadline.
std::string ReadBody(HINTERNET request, int timeoutMs, const Deadline& deadline) {
  const DWORD promised = PromisedLength(request);
  std::string body;
  std::vector<char> piece(kPiece);
  while (body.size() < kMaxHttpBodyBytes && deadline.Left() > 0) {
    LimitReceive(request, timeoutMs, deadline);
    // Only what has arrived is read, so that a trickle is seen piece by
    // piece and the deadline between two pieces.
    DWORD ready = 0, got = 0;
    if (!WinHttpQueryDataAvailable(request, &ready)) return {};
    if (ready == 0) return Ended(std::move(body), promised);  // the end of the body
    const DWORD want = static_cast<DWORD>(std::min<size_t>({kPiece, ready, kMaxHttpBodyBytes - body.size()}));
    if (!WinHttpReadData(request, piece.data(), want, &got)) return {};
    if (got == 0) return Ended(std::move(body), promised);  // the end of the body
    body.append(piece.data(), got);
  }
  // Cut off at the cap; a body that the deadline cut is no answer.
  return body.size() >= kMaxHttpBodyBytes ? body : std::string();
}

}  // namespace

bool RequestObjectTakesCertificateOption() {
  Internet session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  Internet connection(session ? WinHttpConnect(session.get(), L"127.0.0.1", 443, 0) : nullptr);
  Internet request(connection ? WinHttpOpenRequest(connection.get(), L"GET", L"/", nullptr, WINHTTP_NO_REFERER,
                                                 WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)
                            : nullptr);
  return request && IgnoreCertificateErrors(request.get());
}

namespace {

std::string Fetch(const std::string& url, const HttpHeaders& headers, int timeoutMs, const Deadline& deadline) {
  Target target;
  if (!Crack(Wide(url), &target)) return {};
  // No agent of the session's own: the caller's User-Agent header goes in its place in the order.
  Internet session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return {};
  Internet connection(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
  if (!connection) return {};
  Internet request(WinHttpOpenRequest(connection.get(), L"GET", target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return {};
  SetTimeouts(request.get(), timeoutMs > 0 ? std::max(1, std::min(timeoutMs, deadline.Left())) : timeoutMs);
  // Only sending and the response are essential: an option WinHttp refuses
  // leaves the request as it would be without it.
  if (target.secure) IgnoreCertificateErrors(request.get());
  for (const auto& [name, value] : headers) {
    const std::wstring line = Wide(name + ": " + value);
    WinHttpAddRequestHeaders(request.get(), line.c_str(), static_cast<DWORD>(line.size()),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
  }
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
    return {};
  LimitReceive(request.get(), timeoutMs, deadline);
  if (deadline.Left() == 0 || !WinHttpReceiveResponse(request.get(), nullptr)) return {};
  return ReadBody(request.get(), timeoutMs, deadline);
}

// One call's state, shared by the caller and the thread that fetches.
struct Call {
  std::string url;
  HttpHeaders headers;
  int timeoutMs;
  Deadline deadline;
  Event done;
  std::string body;
};

DWORD WINAPI FetchThread(void* param) {
  auto* handoff = static_cast<std::shared_ptr<Call>*>(param);
  std::shared_ptr<Call> call = std::move(*handoff);
  delete handoff;
  call->body = Fetch(call->url, call->headers, call->timeoutMs, call->deadline);
  SetEvent(call->done.get());
  return 0;
}

}  // namespace

// The fetch runs on a thread of its own and the caller waits for it until
// the deadline: a phase that ignores its time-out (Wine's WinHttp waits for
// a silent server's answer for ever) cannot hold the caller. A fetch given
// up on ends by itself once its server answers or closes; it holds at most
// the cap meanwhile.
std::string HttpWin32::Get(const std::string& url, const HttpHeaders& headers, int timeoutMs) {
  const int boundMs = timeoutMs > 0 ? timeoutMs : kHttpDefaultCallBoundMs;
  auto call = std::make_shared<Call>(url, headers, timeoutMs, Deadline(boundMs),
                                     Event(CreateEventW(nullptr, TRUE, FALSE, nullptr)));
  if (!call->done) return {};
  auto* handoff = new std::shared_ptr<Call>(call);
  // The fetch runs on by itself: its handle is closed at once.
  const Thread thread(CreateThread(nullptr, 0, FetchThread, handoff, 0, nullptr));
  if (!thread) {
    delete handoff;
    return {};
  }
  if (WaitForSingleObject(call->done.get(), static_cast<DWORD>(boundMs) + 100) != WAIT_OBJECT_0) return {};
  return std::move(call->body);
}

}  // namespace rv::win32
