// FetchUrl through the real WinHttp request object (the 64-bit build's
// httpprobe.exe run under Wine) against the sandbox's echo sites.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "iplookup/http_client.h"
#include "sandbox/ip_echo.h"
#include "support/echo_expectations.h"
#include "wine/wine_session.h"

namespace rv {
namespace {

using sandbox::EchoEndpoint;
using sandbox::EchoMode;

// Runs httpprobe.exe under Wine against local echo sites and checks what the program's WinHttp
// fetch gives back: the body, the time taken and the probe's peak memory. Fetch starts the probe
// with a URL and a time-out in seconds, then reads its output lines "length", "ms", "hex" and
// "peak-kib" into a Probe. A Probe whose ms stays -1 means the probe printed none of them.
// Expected bodies are compared as lowercase hex strings. SetUp fails without the 64-bit build,
// skips without a working Wine host, and starts the echo sites before any test body runs.
// HugeBodyServer serves one reply far larger than the cap from a thread of its own and counts how
// much of it was sent.
struct Probe {
  size_t length = 0;
  long ms = -1;
  std::string bodyHex;
  size_t peakKib = 0;
};

// Encodes at most the first 4096 bytes, two lowercase digits per byte with the high half first, so
// "<h" gives "3c68".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes.substr(0, 4096)) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class WinHttpUnderWine : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(probe))
        << "build the 64-bit programs first: cmake --preset win64 && cmake --build build/win64";
    wine::WineHost& host = wine::WineHost::Get();
    if (!host.ok()) GTEST_SKIP() << host.error();
    ASSERT_TRUE(echo.Start());
  }

  // The probe's standard output.
  std::string RunProbe(const std::vector<std::string>& args) {
    // Reads output until ReadLine fails, or waits 60 s without a line, then gives the process up
    // to 10 s to end.
    wine::WineProcess process(probe, args, {}, true);
    std::string out, line;
    while (process.ReadLine(&line, 60000)) out += line + "\n";
    process.Wait(10000);
    return out;
  }

  Probe Fetch(const std::string& url, int timeoutSeconds) {
    std::istringstream out(RunProbe({url, std::to_string(timeoutSeconds)}));
    Probe p;
    // Lines with an unknown first word are skipped, and a missing word leaves its default, so
    // length 0 and ms -1.
    for (std::string line; std::getline(out, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "length") words >> p.length;
      else if (word == "ms") words >> p.ms;
      else if (word == "hex") words >> p.bodyHex;
      else if (word == "peak-kib") words >> p.peakKib;
    }
    EXPECT_GE(p.ms, 0) << "httpprobe printed nothing for " << url;
    return p;
  }

  const std::string probe = std::string(ROVANTA_WIN64_DIR) + "/httpprobe.exe";
  sandbox::IpEcho echo;
};

TEST_F(WinHttpUnderWine, SendsTheFiveHeadersInOrderWithTheUrlAsReferer) {
  const std::string url = echo.ServiceBUrl();
  Probe p = Fetch(url, 2);
  EXPECT_EQ(p.bodyHex, Hex(test::kDefaultServiceBBody));
  test::ExpectFetchRequest(echo, url);
}

TEST_F(WinHttpUnderWine, GbkPageComesBackAsItsBytes) {
  echo.SetAddress("1.2.3.4", "江西省 廬山");
  Probe p = Fetch(echo.FrameUrl(), 1);
  EXPECT_NE(p.bodyHex.find(Hex("\xC4\xFA\xB5\xC4IP\xCA\xC7\xA3\xBA[1.2.3.4]")), std::string::npos);
}

TEST_F(WinHttpUnderWine, UnansweredRequestGivesAnEmptyBodyAfterAboutTheTimeOut) {
  // Each case sets its endpoint's mode and delay before the fetch, and the elapsed time must fall
  // in [minMs, maxMs).
  for (const auto& c : test::kTimeOutCases) {
    SCOPED_TRACE(c.what);
    echo.SetMode(c.endpoint, c.mode, c.delayMs);
    Probe p = Fetch(echo.Url(c.endpoint), c.timeoutSeconds);
    EXPECT_EQ(p.length, 0u);
    EXPECT_GE(p.ms, c.minMs);
    EXPECT_LT(p.ms, c.maxMs);
  }
}

TEST_F(WinHttpUnderWine, BrokenAnswersGiveNoPageButTheServerErrorsOwn) {
  for (const auto& c : test::kBrokenAnswerCases) {
    SCOPED_TRACE(c.what);
    echo.SetMode(EchoEndpoint::Frame, c.mode);
    Probe p = Fetch(echo.FrameUrl(), c.timeoutSeconds);
    EXPECT_EQ(p.bodyHex, Hex(c.body));
    EXPECT_LT(p.ms, c.maxMs);
  }
}

TEST_F(WinHttpUnderWine, EmptyBodyAndClosedPortGiveAnEmptyResult) {
  echo.SetMode(EchoEndpoint::ServiceB, EchoMode::Empty);
  echo.SetMode(EchoEndpoint::PageA, EchoMode::Down);
  Probe empty = Fetch(echo.ServiceBUrl(), 2);
  EXPECT_EQ(empty.length, 0u);
  EXPECT_LT(empty.ms, 1500);
  EXPECT_EQ(echo.Requests().size(), 1u);  // the request was made and answered
  Probe down = Fetch(echo.PageAUrl(), 2);
  EXPECT_EQ(down.length, 0u);
  EXPECT_LT(down.ms, 2500);
}

TEST_F(WinHttpUnderWine, OversizedBodyIsCutOffAtTheCap) {
  echo.SetMode(EchoEndpoint::PageA, EchoMode::Oversized);
  // A generous time-out: this case is about the cap, and moving 8 MiB through
  // Wine on a loaded machine can take longer than a few seconds.
  Probe p = Fetch(echo.PageAUrl(), 30);
  EXPECT_EQ(p.length, kMaxHttpBodyBytes);
  // rfind at position 0 returning 0 means the hex body starts with the hex of "<html>".
  EXPECT_EQ(p.bodyHex.rfind(Hex("<html>"), 0), 0u);
}

// Serves one GET with a body of `bytes` spaces, written as fast as the
// client takes them, from pieces of 64 KiB (nothing of that size is held).
class HugeBodyServer {
 public:
  // Binds loopback with port 0, so the system picks a free port, which getsockname reads back. On
  // any failure port_ stays 0 and no serving thread starts.
  explicit HugeBodyServer(uint64_t bytes) : bytes_(bytes) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HugeBodyServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/huge"; }
  uint64_t sent() const { return sent_; }

 private:
  // Takes a single connection and reads up to 4096 bytes of the request without parsing it.
  // SO_SNDTIMEO makes a send fail after 60 s of a client that stops reading, and MSG_NOSIGNAL
  // turns a closed connection into an error instead of SIGPIPE.
  void Serve() {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    timeval patience{60, 0};  // a client that stops reading ends the answer
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    char head[4096];
    ::recv(fd, head, sizeof head, 0);
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                               std::to_string(bytes_) + "\r\nConnection: close\r\n\r\n";
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    const std::string piece(64 * 1024, ' ');
    // Sends pieces of up to 64 KiB, the last one shortened to what remains, so a reply of 512 MiB
    // takes 8192 full pieces. sent_ counts bytes the system accepted, which can run ahead of what
    // the client has read.
    while (sent_ < bytes_) {
      const ssize_t n = ::send(fd, piece.data(), std::min<uint64_t>(piece.size(), bytes_ - sent_), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent_ += static_cast<uint64_t>(n);
    }
    ::close(fd);
  }

  uint64_t bytes_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the test thread reads it through sent() while Serve adds to it.
  std::atomic<uint64_t> sent_{0};
  std::thread thread_;
};

// A reply of 512 MiB is cut at the cap as soon as the cap is reached: the
// program holds about the cap, not the reply, and does not wait for the rest.
TEST_F(WinHttpUnderWine, AHugeBodyCostsTheCapInMemoryAndTime) {
  // 512 << 20 is 536870912 bytes.
  constexpr uint64_t kHuge = 512ull << 20;
  HugeBodyServer server(kHuge);
  Probe p = Fetch(server.Url(), 60);
  EXPECT_EQ(p.length, kMaxHttpBodyBytes);
  EXPECT_EQ(p.bodyHex.substr(0, 8), "20202020");
  EXPECT_LT(p.ms, 20000);
  // The cap, one copy of it for the probe's printing, and the program itself.
  EXPECT_LT(p.peakKib, 96u * 1024) << "peak memory of the probe";
  // kHuge / 4 is 128 MiB, a quarter of the reply.
  EXPECT_LT(server.sent(), kHuge / 4) << "the rest of the reply was not read";
  std::printf("512 MiB reply: %zu bytes kept, %ld ms, peak %zu KiB, %llu bytes sent before the cut\n", p.length,
              p.ms, p.peakKib, static_cast<unsigned long long>(server.sent()));
}

// Runs each test once per transport in test::kUntrustedTransports, named by test::TransportName.
class WinHttpsUnderWine : public WinHttpUnderWine,
                          public testing::WithParamInterface<sandbox::EchoTransport> {};

TEST_P(WinHttpsUnderWine, UntrustedOrExpiredCertificateIsFetchedAllTheSame) {
  // The probe's "--cert-option" run reports whether this Wine accepts the option; without
  // "cert-option taken" in its output the test is skipped.
  if (RunProbe({"--cert-option"}).find("cert-option taken") == std::string::npos)
    GTEST_SKIP() << "this Wine's request object refuses the certificate-error option (Option 4), "
                    "so it cannot ignore certificate errors";
  sandbox::IpEcho tls(GetParam());
  ASSERT_TRUE(tls.Start());
  Probe p = Fetch(tls.ServiceBUrl(), 2);
  EXPECT_EQ(p.bodyHex, Hex(test::kDefaultServiceBBody));
  test::ExpectFetchRequest(tls, tls.ServiceBUrl());
}

INSTANTIATE_TEST_SUITE_P(Certificates, WinHttpsUnderWine, testing::ValuesIn(test::kUntrustedTransports),
                         test::TransportName);

}  // namespace
}  // namespace rv
