/*
 * Serves the provider's small pages on a loopback TappedServer and takes the provider's text
 * commands that shape them. Start binds the port, records the base address used by the default
 * download links, adds one GET route per page plus /shell/open, and runs the server on thread_.
 * Each page request reads its mode under mutex_ and may be held by holds_ until that mode changes;
 * it then fails, answers empty, or renders Body converted to GBK. RunCommand and the setters
 * change the same mutex_-guarded state that the handlers read, so they can be called while the
 * server runs.
 */
#include "sandbox/provider_pages.h"

#include <httplib.h>

#include <chrono>
#include <sstream>

#include "platform/codepage.h"
#include "platform/sandbox/sandbox_wire.h"
#include "sandbox/loopback_server.h"
#include "sandbox/tapped_server.h"

namespace rv::sandbox {

namespace {

constexpr int kLongestHoldMs = 60000;
// kPageNames and kPaths are indexed by the Page value, so their order must match the enum: index 2
// is TopUp, named "topup" and served at /topup.
constexpr const char* kPageNames[kPageCount] = {"switch", "notice", "topup", "tutorial", "account"};
constexpr const char* kPaths[kPageCount] = {"/switch", "/notice", "/topup", "/tutorial", "/account"};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Puts a backslash before each quote and backslash and drops every byte below 0x20, so a user
// named a"b appears as a\"b inside the JSON string; bytes from 0x80 up pass through unchanged.
std::string JsonText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) continue;
    out += static_cast<char>(c);
  }
  return out;
}

// The meta tag declares GBK to match the bytes that Utf8ToGbkBytes produces in Route.
std::string Html(const std::string& title, const std::string& body) {
  return "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\"><title>" + title +
         "</title></head><body style=\"font-family:SimSun;font-size:12px;margin:6px\">" + body + "</body></html>";
}

}  // namespace

const char* PageName(Page page) { return kPageNames[static_cast<int>(page)]; }

bool ParsePage(const std::string& name, Page& page) {
  for (int i = 0; i < kPageCount; ++i)
    if (name == kPageNames[i]) {
      page = static_cast<Page>(i);
      return true;
    }
  return false;
}

bool ParsePageMode(const std::string& name, PageMode& mode) {
  static const std::map<std::string, PageMode> kModes = {{"normal", PageMode::Normal}, {"slow", PageMode::Slow},
                                                         {"silent", PageMode::Silent}, {"fail", PageMode::Fail},
                                                         {"empty", PageMode::Empty}};
  auto it = kModes.find(name);
  if (it == kModes.end()) return false;
  mode = it->second;
  return true;
}

// startMs_ comes from the monotonic clock, so each ShellOpen's atMs is the time since construction
// and is unaffected by wall-clock changes.
PageService::PageService() : startMs_(NowMs()) {
  accounts_["demo"] = {"demo123", kDefaultEndTime};
}

PageService::~PageService() { Stop(); }

bool PageService::Start(int port) {
  holds_.Reset();
  server_ = std::make_unique<TappedServer>(nullptr, nullptr);
  port_ = BindLoopback(*server_, port);
  // A zero port means the bind failed; the server is dropped so that Stop finds nothing to stop.
  if (!port_) {
    server_.reset();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // base_ is set from the bound port before the routes exist, so Body never builds a download
    // link on an empty base.
    base_ = Url();
  }
  Route(*server_);
  RunBound(*server_, thread_);
  return true;
}

// Pages being held back are woken first, so that the server can stop.
void PageService::Stop() {
  holds_.Release();
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string PageService::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void PageService::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

// The callback is copied under the lock and called outside it, so a log function that calls back
// into this service does not deadlock on mutex_, and SetLog can replace it meanwhile.
void PageService::Log(const std::string& line) {
  std::function<void(const std::string&)> log;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    log = log_;
  }
  if (log) log(line);
}

void PageService::SetMode(Page page, PageMode mode, int delayMs) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    modes_[static_cast<int>(page)] = {mode, delayMs};
  }
  // Changed is signalled after the lock is released; held handlers re-read the mode through
  // ModeOf, which takes mutex_ again.
  holds_.Changed();
}

PageService::Mode PageService::ModeOf(Page page) {
  std::lock_guard<std::mutex> lock(mutex_);
  return modes_[static_cast<int>(page)];
}

void PageService::SetLatest(const std::string& version, const std::optional<std::string>& link) {
  std::lock_guard<std::mutex> lock(mutex_);
  latest_ = version;
  latestLink_ = link;
}

void PageService::SetTutorial(const std::string& link, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  tutorialLink_ = link;
  tutorialMessage_ = message;
}

void PageService::SetAccount(const std::string& user, const std::string& password, int64_t endTime) {
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_[user] = {password, endTime};
}

std::vector<ShellOpen> PageService::Opened() {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

// The page's text (UTF-8) as the provider would serve it now.
std::string PageService::Body(Page page, const std::string& user, const std::string& password) {
  // The whole page is built under mutex_, so a concurrent SetLatest never pairs an old version
  // with a new link.
  std::lock_guard<std::mutex> lock(mutex_);
  switch (page) {
    case Page::Switch: {
      const std::string link = latestLink_.value_or(base_ + "/download/Rovanta-" + latest_ + ".zip");
      return Html("版本", "最新版本：【" + latest_ + "】<br>下载地址：[" + link + "]");
    }
    case Page::Notice:
      return Html("公告", "<b>【沙盒公告】</b><br>动态线路服务正常运行中。<br>客服在线时间：9:00-23:00");
    case Page::TopUp:
      return Html("自助开通/充值",
                  "<h3>自助开通/充值续费（沙盒）</h3><p>月卡 30 元　季卡 80 元　年卡 280 元</p>"
                  "<p>这是沙盒提供的页面，不会真的收费。</p>");
    case Page::Tutorial: {
      const std::string link = tutorialLink_.value_or(base_ + "/download/tutorial.mp4");
      return "视频教程下载地址【" + link + "】提示[" + tutorialMessage_ + "]";
    }
    case Page::Account: {
      // An unknown user and a wrong password get the same error object, which has no end_time
      // field.
      auto it = accounts_.find(user);
      if (it == accounts_.end() || it->second.password != password)
        return "{\"user\":\"" + JsonText(user) + "\",\"status\":\"error\",\"msg\":\"用户名或密码错误\"}";
      return "{\"user\":\"" + JsonText(user) + "\",\"end_time\":" + std::to_string(it->second.endTime) +
             ",\"status\":\"ok\"}";
    }
  }
  return {};
}

void PageService::Route(httplib::Server& server) {
  for (int i = 0; i < kPageCount; ++i) {
    const Page page = static_cast<Page>(i);
    server.Get(kPaths[i], [this, page](const httplib::Request& req, httplib::Response& res) {
      const std::string user = req.get_param_value("user");
      // The password is part of the address: it stays out of the log.
      Log(page == Page::Account ? "page account user=" + user : std::string("page ") + PageName(page));
      // A held page is answered as the mode says once it changes; it ends
      // unanswered when its client has gone or the site stops.
      const std::optional<Mode> m =
          HoldAsTheModeSays<Mode>(holds_, ModeOf(page), kLongestHoldMs, [&] { return ModeOf(page); });
      // No mode means the hold ended without an answer, so only a 503 status is set.
      if (!m) {
        res.status = 503;
        return;
      }
      // Only the account page is JSON; both types declare GBK because the UTF-8 body is converted
      // below.
      const char* type = page == Page::Account ? "application/json; charset=gbk" : "text/html; charset=gbk";
      switch (m->mode) {
        case PageMode::Fail:
          res.status = 500;
          res.set_content("<html><body>500 Internal Server Error</body></html>", "text/html");
          return;
        case PageMode::Empty:
          res.set_content("", type);
          return;
        // Normal, Slow and Silent all reach the real body once the hold has returned a mode.
        default: break;
      }
      res.set_content(Utf8ToGbkBytes(Body(page, user, req.get_param_value("password"))), type);
    });
  }
  server.Get("/shell/open", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string target = req.get_param_value("target");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The open is recorded before it is logged and answered, so Opened already lists it once the
      // client has its reply.
      opened_.push_back({NowMs() - startMs_, target});
    }
    Log("shell open " + target);
    res.set_content(sandbox_wire::Line({"result", "0"}) + "end\n", "text/plain; charset=utf-8");
  });
}

// Dispatches on the first word; a known verb returns "ok", an error text or a listing, and any
// other verb returns nullopt so the caller can try other handlers.
std::optional<std::string> PageService::RunCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "page") {
    std::string pageName, modeName;
    int ms = 0;
    in >> pageName >> modeName;
    Page page;
    PageMode mode;
    if (!ParsePage(pageName, page)) return "error: unknown page '" + pageName + "'";
    if (!ParsePageMode(modeName, mode)) return "error: unknown page mode '" + modeName + "'";
    // The delay is optional: "page account slow 2000" sets 2000 ms, while "page notice fail"
    // leaves ms at 0.
    if (!(in >> ms)) ms = 0;
    if (ms < 0) return "error: negative delay";
    SetMode(page, mode, ms);
    return "ok";
  }
  if (verb == "latest") {
    std::string version, link;
    in >> version >> link;
    if (version.empty()) return "error: latest needs a version (or none)";
    // "latest 8.0" without a link stores nullopt, so Body falls back to the service's own
    // download; "latest none" stores an empty version.
    SetLatest(version == "none" ? "" : version, link.empty() ? std::nullopt : std::optional<std::string>(link));
    return "ok";
  }
  if (verb == "tutorial") {
    std::string link, message;
    in >> link;
    // The message is the rest of the line with leading spaces skipped, so it can contain spaces.
    std::getline(in >> std::ws, message);
    if (link.empty()) return "error: tutorial needs a link (or none)";
    // "none" stores an empty string rather than nullopt, so the tutorial page shows an empty link
    // instead of the default video.
    SetTutorial(link == "none" ? "" : link, message);
    return "ok";
  }
  if (verb == "expiry") {
    std::string user, password, seconds;
    in >> user >> password >> seconds;
    uint64_t end = 0;
    if (user.empty() || password.empty() || !sandbox_wire::ParseNumber(seconds, &end))
      return "error: expiry needs a user, a password and the end in seconds since 1970";
    SetAccount(user, password, static_cast<int64_t>(end));
    return "ok";
  }
  if (verb == "opened") {
    std::string out;
    // Each record becomes "open ATMS TARGET", and the list always ends with "end", even when
    // nothing was opened.
    for (const ShellOpen& o : Opened()) out += "open " + std::to_string(o.atMs) + " " + o.target + "\n";
    return out + "end";
  }
  return std::nullopt;
}

}  // namespace rv::sandbox
