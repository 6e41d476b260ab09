#pragma once
// A dynamic-line program in the simulator: an account filled in, server rows
// put into the list views as a load would, and a provider stand-in whose
// IP-echo service reports the public address it gave the current connection.
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vpn/connection_title.h"
#include "platform/http.h"
#include "support/world.h"

namespace rv::test {

inline constexpr const char* kDynamic = "DynamicLineWindow";
inline constexpr const char* kEchoB = "http://127.0.0.1:9003/getip.aspx";

// The echo service of the provider: each new connection is given the next
// address of the pool (the pool's last address over and over once it runs
// out), or one from a source of the test's; page A is not there.
class AddressEcho final : public HttpApi {
 public:
  explicit AddressEcho(sim::SimRas& ras) : ras_(ras) {}
  void SetPool(std::vector<std::string> pool) {
    std::lock_guard<std::mutex> lock(mutex_);
    pool_ = std::move(pool);
    next_ = 0;
  }
  void SetSource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = std::move(source);
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::string Get(const std::string& url, const HttpHeaders&, int) override {
    if (url != kEchoB) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
    for (const auto& c : ras_.Connections()) {
      if (!c.connected) continue;
      auto [it, fresh] = given_.try_emplace(c.handle);
      if (fresh) it->second = source_ ? source_() : pool_.empty() ? "0.0.0.0" : pool_[std::min(next_++, pool_.size() - 1)];
      return "var ipInfo = {ip:'" + it->second + "',address:'浙江'};";
    }
    return {};
  }

 private:
  sim::SimRas& ras_;
  std::mutex mutex_;
  std::vector<std::string> pool_;
  size_t next_ = 0;
  int requests_ = 0;
  std::function<std::string()> source_;
  std::map<RasHandle, std::string> given_;
};

struct ServerRow {
  std::string city, status, address;
};

class DynamicLine {
 public:
  DynamicLine() {
    world.app.platform.http = &echo;
    world.app.config.ipEchoServiceB = kEchoB;
    world.Start(Edition::Dynamic);
    world.Type(kDynamic, "编辑框_用户名", "bob");
    world.Type(kDynamic, "编辑框_密码", "pw");
    world.Run(0);
    // The form's own lines; the tests look at what the program adds.
    W().SetText("编辑框_列表结果显示", "");
  }
  Form& W() { return world.W(kDynamic); }
  std::string Text(const char* control) { return world.Text(kDynamic, control); }
  std::string Message() { return Text("编辑框_接收信息"); }
  std::string Log() { return Text("编辑框_列表结果显示"); }
  void Tick(const char* box, bool on = true) { W().SetChecked(box, on); }
  void Click(const char* control) { world.Click(kDynamic, control); }
  bool RunUntilMessage(const std::string& text, int64_t maxMs = 60000) {
    return world.RunUntilText(kDynamic, "编辑框_接收信息", text, maxMs);
  }
  int64_t Now() { return world.sched.NowMs(); }

  // Fills list 1 as a load would; `search` rows go into list 2, shown.
  void FillList(const std::vector<ServerRow>& rows) {
    Fill("超级列表框_线路超级列表1", rows);
    world.app.state.serverCount = static_cast<int32_t>(rows.size());
  }
  void ShowSearch(const std::vector<ServerRow>& rows) {
    Fill("超级列表框_线路超级列表2", rows);
    W().SetVisible("超级列表框_线路超级列表2", true);
    world.app.state.searchMatchCount = static_cast<int32_t>(rows.size());
  }
  // List cycling as the user ticks it (timed reconnection comes with it).
  void TickListCycling() {
    Click("选择框_服务器列表拨号");
    world.Run(0);
  }
  // A connection is up (not only dialing).
  bool Connected() {
    for (const auto& c : world.ras.Connections())
      if (c.connected) return true;
    return false;
  }
  // Servers of every dial so far, in order.
  std::vector<std::string> DialedServers() {
    std::vector<std::string> out;
    for (const auto& d : world.ras.Dials()) out.push_back(d.server);
    return out;
  }

  test::World world;
  AddressEcho echo{world.ras};

 private:
  void Fill(const char* list, const std::vector<ServerRow>& rows) {
    W().ClearRows(list);
    for (const ServerRow& r : rows) {
      const bool down = TrimmedIsZero(r.status);
      W().AddRow(list, {r.city, down ? "维护中" : "正常运行", r.status, r.address, "高速动态"});
    }
  }
  static bool TrimmedIsZero(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a != std::string::npos && s.substr(a, b - a + 1) == "0";
  }
};

}  // namespace rv::test
