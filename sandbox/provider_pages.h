#pragma once
// The provider's site of small pages (on the VPN service's port + 5), and the
// shell of the program's sandbox mode:
//   /switch                GBK: the latest version between 【】, its link between []
//   /notice                GBK HTML: the notice panel of the dynamic window
//   /topup                 GBK HTML: the top-up page
//   /tutorial              GBK: the tutorial's link between 【】, a message between []
//   /account?user=&password=
//                          JSON: {"user":"U","end_time":SECONDS,"status":"ok"}, or
//                          without end_time for a wrong account
//   /shell/open?target=    records a link the program would open; "result 0"
// Each page can fail, time out or answer empty. What is asked and opened goes
// to the log (never a password).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/held_requests.h"

namespace httplib {
class Server;
}

namespace rv::sandbox {

enum class Page { Switch, Notice, TopUp, Tutorial, Account };
inline constexpr int kPageCount = 5;

enum class PageMode {
  Normal,
  Slow,    // answers after the delay
  Silent,  // never answers (the client times out), until the mode changes or the client goes
  Fail,    // status 500 with an error page that has none of the markers
  Empty,   // status 200 with an empty body
};

struct ShellOpen {
  int64_t atMs = 0;  // since the service started
  std::string target;
};

class PageService {
 public:
  // The account the default scenario takes, and its end: 2027-06-30 23:59:59 in UTC+8.
  static constexpr int64_t kDefaultEndTime = 1814371199;

  PageService();
  ~PageService();

  // Listens on 127.0.0.1:port (a free port when 0). False when it cannot.
  bool Start(int port);
  void Stop();
  int port() const { return port_; }
  std::string Url() const;  // "http://127.0.0.1:PORT"

  // Lines of what happened, as they happen (for the provider's log).
  void SetLog(std::function<void(const std::string&)> log);

  void SetMode(Page page, PageMode mode, int delayMs = 0);
  // An empty version makes the switch page name none (the panels go away).
  void SetLatest(const std::string& version, const std::optional<std::string>& link);
  void SetTutorial(const std::string& link, const std::string& message);
  // The account query's answer for this user and password.
  void SetAccount(const std::string& user, const std::string& password, int64_t endTime);
  std::vector<ShellOpen> Opened();

  // Commands of the provider (sandbox/README.md); nullopt when `line` is none of them.
  std::optional<std::string> RunCommand(const std::string& line);

 private:
  struct Account {
    std::string password;
    int64_t endTime = 0;
  };
  struct Mode {
    PageMode mode = PageMode::Normal;
    int delayMs = 0;
    bool operator==(const Mode&) const = default;
  };
  void Route(httplib::Server& server);
  std::string Body(Page page, const std::string& user, const std::string& password);
  Mode ModeOf(Page page);
  void Log(const std::string& line);

  std::mutex mutex_;
  RequestHolds holds_;
  std::function<void(const std::string&)> log_;
  Mode modes_[kPageCount];
  std::string base_;
  std::string latest_ = "7.8";
  std::optional<std::string> latestLink_;  // default: a download on the service itself
  std::optional<std::string> tutorialLink_;  // default: a video on the service itself
  std::string tutorialMessage_ = "视频教程已在浏览器中打开，请保存到电脑上观看！";
  std::map<std::string, Account> accounts_;
  std::vector<ShellOpen> opened_;
  int64_t startMs_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

const char* PageName(Page page);  // "switch", "notice", "topup", "tutorial", "account"
bool ParsePage(const std::string& name, Page& page);
bool ParsePageMode(const std::string& name, PageMode& mode);

}  // namespace rv::sandbox
