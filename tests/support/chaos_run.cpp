/*
 * Runs a simulated program in virtual time and drives it with random user actions while the dial
 * service and the provider's web sites fail at random, all drawn from one seed. Each start builds
 * a fresh World with a ChaosWeb installed as its HTTP layer and gives it newly drawn faults. Run's
 * loop handles what is due first: a restart after an exit, a new draw of faults, undoing a
 * too-short monitor interval, or bringing the dynamic window back from the tray. Otherwise it
 * picks a weighted action, lets the program run for a random time, then checks the world's
 * invariant record and that the window answers a click. EndProgram carries the figures and the
 * program directory's files over to the next start, so settings and totals outlast restarts.
 */
#include "support/chaos_run.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <vector>

#include "backends/sim/sim_ras.h"
#include "core/controls.h"
#include "netenv/local_network.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "support/world.h"
#include "ui/menu_actions.h"
#include "vpn/connection_title.h"

namespace rv::test {

namespace {

using sim::DialScript;

// StartProgram puts this into config.ipEchoServiceB, and ChaosWeb::Get tells echo requests from
// other requests by that same config value.
constexpr const char* kEcho = "http://127.0.0.1:9003/getip.aspx";
// The first name is typed into the static window at every start. DrawFaults gives each name its
// own dial script, and TypeServer types these names along with padded and empty variants.
constexpr const char* kStaticServers[] = {"10.8.0.1", "10.8.0.2", "vpn.static"};

// status is "0" or "1" in the server list. address is both the key of the city's dial script and
// the address field in the list JSON.
struct City {
  std::string name, status, address;
};
// DrawFaults gives the city at index i the address "c{i+1}.vpn", so these twelve names map to
// c1.vpn through c12.vpn.
const char* const kCityNames[] = {"浙江杭州", "浙江温州", "河南洛阳", "河南郑州", "江苏南京", "江苏苏州",
                                  "广东广州", "广东深圳", "山东济南", "湖北武汉", "四川成都", "福建厦门"};

// Both ends are included, so Between(random, 1, 6) can return 1 or 6.
int64_t Between(std::mt19937& random, int64_t low, int64_t high) {
  return std::uniform_int_distribution<int64_t>(low, high)(random);
}

// Each index is returned with probability weight / sum. For {70, 20, 10}, index 0 comes back 70%
// of the time, and an index with weight 0 is not drawn.
int Weighted(std::mt19937& random, std::initializer_list<double> weights) {
  return std::discrete_distribution<int>(weights.begin(), weights.end())(random);
}

}  // namespace

// The provider's sites as the chaos has them now: the echo reports the
// address the provider gave the current connection (fresh ones, and
// repeats from a small pool), the server and speed lists; each site
// answers at once, late, never, not at all, or broken.
class ChaosWeb final : public HttpApi {
 public:
  // DrawFaults casts a Weighted index straight to Mode, so reordering these values moves the
  // weights onto other modes.
  enum class Mode { Normal, Slow, Late, Silent, Down, Broken };

  // ras, runtime and config belong to the World. The destructor and EndProgram destroy the world
  // first, since the world calls Get through app.platform.http.
  ChaosWeb(sim::SimRas& ras, Runtime& runtime, const Config& config, uint32_t seed)
      : ras_(ras), runtime_(runtime), config_(config), random_(seed) {}

  // Get reads these fields under the same mutex, so a request sees either the old draw or the new
  // one as a whole.
  void Set(Mode echo, Mode list, bool speeds, std::vector<City> cities) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
    list_ = list;
    speeds_ = speeds;
    cities_ = std::move(cities);
  }

  // The connected-link lookup runs before the mutex is taken. A speed-list request while speeds
  // are off, and any URL not listed here, keep mode Down and get an empty answer.
  std::string Get(const std::string& url, const HttpHeaders&, int timeoutMs) override {
    RasHandle live = 0;
    if (url == config_.ipEchoServiceB)
      for (const sim::SimConnection& c : ras_.Connections())
        if (c.connected) {
          // The echo reports the address of the first connected link found. live stays 0 when no
          // link is up.
          live = c.handle;
          break;
        }
    Mode mode = Mode::Down;
    std::string body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (url == config_.ipEchoServiceB) {
        mode = echo_;
        // With no link up, the body stays empty but is still delivered according to the echo's
        // mode.
        if (live) {
          const std::string address = AddressOfLocked(live);
          // Broken drops the closing quote and brace, so the echo text cannot be parsed as the
          // usual ipInfo.
          body = mode == Mode::Broken ? "var ipInfo = {ip:'" + address + ",address:沙盒"
                                      : "var ipInfo = {ip:'" + address + "',address:'沙盒'};";
        }
      } else if (url == config_.provider.serverList) {
        mode = list_;
        // A broken list returns an HTML page where JSON is expected.
        body = mode == Mode::Broken ? "<html>busy</html>" : ListJsonLocked();
      } else if (url == config_.provider.speedList && speeds_) {
        // When the speed list is offered, it answers at once regardless of the drawn modes.
        mode = Mode::Normal;
        for (const City& c : cities_) body += "【" + c.name + "】[100M]\r\n";
        // The speed lines are turned into GBK bytes before sending, while the server-list JSON
        // goes out unconverted.
        body = Utf8ToGbkBytes(body);
      }
    }
    // Answer runs outside the lock, so a Silent or Late pause that holds one worker does not block
    // Set or other requests.
    return Answer(mode, std::move(body), timeoutMs);
  }

 private:
  // limit is the caller's timeout, or kHttpDefaultReceiveMs when the caller passes none. Slow
  // stays just inside the limit: a 1000 ms timeout gives a 999 ms pause. Late ends 50 ms before
  // the limit: 5000 gives 4950. Silent waits the whole limit and then returns nothing.
  std::string Answer(Mode mode, std::string body, int timeoutMs) {
    const int64_t limit = timeoutMs > 0 ? timeoutMs : kHttpDefaultReceiveMs;
    switch (mode) {
      case Mode::Down: return {};
      case Mode::Silent: runtime_.Pause(limit); return {};
      case Mode::Slow: runtime_.Pause(std::min<int64_t>(1500, limit - 1)); break;
      case Mode::Late: runtime_.Pause(limit - 50); break;
      case Mode::Normal:
      case Mode::Broken: break;
    }
    return body;
  }

  // Each connection keeps the address it was given; one in three comes
  // from a small pool, so repeats are common.
  std::string AddressOfLocked(RasHandle handle) {
    // try_emplace stores an empty string for a handle it has not seen yet. A handle seen before
    // gets its stored address back, so repeated echoes on one connection agree.
    auto [it, fresh] = given_.try_emplace(handle);
    if (!fresh) return it->second;
    // The pool is 60.1.0–3.1–6, which is 24 addresses, so a reused address turns up often.
    if (std::bernoulli_distribution(0.35)(random_)) {
      it->second = "60.1." + std::to_string(Between(random_, 0, 3)) + "." + std::to_string(Between(random_, 1, 6));
    } else {
      // A fresh counter value is spread over the last three parts of the address. For example, n =
      // 65537 gives 61.1.0.1.
      const int64_t n = ++fresh_;
      it->second = "61." + std::to_string(n / 65536 % 256) + "." + std::to_string(n / 256 % 256) + "." +
                   std::to_string(n % 256);
    }
    return it->second;
  }

  // The caller must hold mutex_. A comma is written before every city except the first, and an
  // empty city list gives "[]".
  std::string ListJsonLocked() const {
    std::string out = "[";
    for (const City& c : cities_) {
      if (out.size() > 1) out += ",";
      out += R"({"name":")" + c.name + R"(","status":")" + c.status + R"(","address":")" + c.address + R"("})";
    }
    return out + "]";
  }

  sim::SimRas& ras_;
  Runtime& runtime_;
  const Config& config_;
  std::mutex mutex_;
  std::mt19937 random_;
  Mode echo_ = Mode::Normal, list_ = Mode::Normal;
  bool speeds_ = true;
  std::vector<City> cities_;
  // This map is per program start, because StartProgram makes a new ChaosWeb each time.
  std::map<RasHandle, std::string> given_;
  int64_t fresh_ = 0;
};

// ---- the run ------------------------------------------------------------------------

const ChaosRun::Action ChaosRun::kActions[] = {
    {"connect", 14, 12, &ChaosRun::Connect},
    {"disconnect", 9, 8, &ChaosRun::Disconnect},
    {"F1", 0, 7, &ChaosRun::F1},
    {"double-click a row", 0, 9, &ChaosRun::DoubleClickRow},
    {"select a row", 0, 4, &ChaosRun::SelectRow},
    {"tick an option", 14, 5, &ChaosRun::TickOption},
    {"press the alarm box", 2, 0, &ChaosRun::StopAlarmPress},
    {"advanced settings", 0, 12, &ChaosRun::AdvancedWindow},
    {"save settings", 0, 3, &ChaosRun::SaveSettings},
    {"reload the list", 0, 3, &ChaosRun::ReloadList},
    {"search", 0, 4, &ChaosRun::Search},
    {"drop test", 4, 3, &ChaosRun::DropTest},
    {"repair fault", 2, 2, &ChaosRun::RepairFault},
    {"network switch", 2, 1, &ChaosRun::SwitchNetwork},
    {"query ip", 3, 2, &ChaosRun::QueryIp},
    {"clear results", 1, 1, &ChaosRun::ClearResults},
    {"tunnel", 3, 2, &ChaosRun::ChooseTunnel},
    {"monitor interval", 4, 0, &ChaosRun::TypeInterval},
    {"reconnect period", 2, 0, &ChaosRun::TypePeriod},
    {"server address", 2, 0, &ChaosRun::TypeServer},
    {"exit and restart", 1, 1, &ChaosRun::ExitAndRestart},
};

// Tracing turns on when ROVANTA_CHAOS_TRACE is set at all, whatever its value. The first program
// starts right away, so Run can begin acting at once.
ChaosRun::ChaosRun(Edition edition, uint32_t seed)
    : edition_(edition), seed_(seed), random_(seed), trace_(std::getenv("ROVANTA_CHAOS_TRACE") != nullptr) {
  StartProgram();
}

// The world is destroyed before web_, because the world's HTTP pointer refers to it.
ChaosRun::~ChaosRun() {
  world_.reset();
  web_.reset();
}

const char* ChaosRun::Window() const {
  return edition_ == Edition::Static ? ctl::kStaticWindow : ctl::kDynamicWindow;
}

Form& ChaosRun::W() { return world_->W(Window()); }

// A click on a control of a window, when that window is still open.
void ChaosRun::ClickIn(const char* window, const char* control) {
  // The click is queued for the UI thread. By the time it runs, the window may already be gone
  // (for example, a closed 高级设置 or an exiting program), so the window is looked up inside the
  // lambda and the click is dropped if it is missing.
  World* world = world_.get();
  world->OnUi([world, window, control] {
    if (Form* f = world->app.forms.Find(window)) world->app.forms.UserClick(*f, control);
  });
}

void ChaosRun::Click(const char* control) { ClickIn(Window(), control); }

// UserLeave follows the typing so that handlers which act when focus leaves the control also run,
// as they would for a real user.
void ChaosRun::TypeIn(const char* window, const char* control, const std::string& text) {
  World* world = world_.get();
  world->OnUi([world, window, control, text] {
    if (Form* f = world->app.forms.Find(window)) {
      world->app.forms.UserType(*f, control, text);
      world->app.forms.UserLeave(*f, control);
    }
  });
}

// An action or a fault, for the account of a failure: at the run's time
// and at the running program's own.
void ChaosRun::Note(const std::string& what) {
  // clockMs_ keeps counting across restarts, while the program's own clock belongs to the current
  // World, so both times are recorded.
  char at[64];
  std::snprintf(at, sizeof at, "%.3f s (program %.3f s) ", static_cast<double>(clockMs_) / 1000.0,
                world_ ? static_cast<double>(world_->sched.NowMs()) / 1000.0 : 0.0);
  recent_.push_back(at + what);
  if (trace_) std::fprintf(stderr, "chaos: %s\n", recent_.back().c_str());
  // Only the last 25 notes are kept, and fail prints them.
  if (recent_.size() > 25) recent_.pop_front();
}

void ChaosRun::StartProgram() {
  // Each start gets a new World. Files saved by EndProgram are written into its program directory
  // before Start, so the settings files the last program left behind are there on restart; on the
  // first start files_ is empty.
  world_ = std::make_unique<World>();
  for (const auto& [name, bytes] : files_) {
    std::ofstream out(std::filesystem::path(world_->programDir) / name, std::ios::binary);
    out << bytes;
  }
  // The seed includes the restart count, so each program's addresses differ from the last but can
  // still be reproduced from the run's seed.
  web_ = std::make_unique<ChaosWeb>(world_->ras, world_->sched, world_->app.config,
                                    seed_ + static_cast<uint32_t>(done_.restarts) + 1);
  // The HTTP layer and the echo address are set before Start, so the program's first requests
  // already reach ChaosWeb.
  world_->app.platform.http = web_.get();
  world_->app.config.ipEchoServiceB = kEcho;
  world_->net.Add(kWirelessConnection, 2, std::nullopt, 2);
  world_->net.Add(kWiredConnection, 2);
  if (trace_) {
    // The service's side of the story as well: every dial and hang-up.
    World* world = world_.get();
    // Only while tracing, each dial and hang-up is also passed to checks.Acted and printed with
    // the program's time.
    world_->ras.WatchActions([world](const std::string& action) {
      world->checks.Acted(action);
      std::fprintf(stderr, "chaos:   program %.3f s: %s\n", static_cast<double>(world->sched.NowMs()) / 1000.0,
                   action.c_str());
    });
  }
  // Run later computes clockMs_ as worldStartMs_ plus the program's NowMs, which keeps the run
  // clock going forward across restarts.
  worldStartMs_ = clockMs_;
  // Faults are drawn before Start, so the dial scripts are in place before the program can dial.
  DrawFaults();
  world_->Start(edition_);
  // The user name and password are filled in only when they are empty, since a restored settings
  // file may already supply them.
  if (W().Text(ctl::kUser).empty()) world_->Type(Window(), ctl::kUser, "alice");
  if (W().Text(ctl::kPassword).empty()) world_->Type(Window(), ctl::kPassword, "secret");
  if (edition_ == Edition::Static) world_->Type(Window(), ctl::kServer, kStaticServers[0]);
  world_->Run(0);
}

// The program has ended (an exit): its figures are kept, and its files for
// the next start.
void ChaosRun::EndProgram() {
  // Figures adds this program's counts to done_, so done_ holds running totals. The incremented
  // restart count also changes the next ChaosWeb seed.
  const ChaosFigures last = Figures();
  done_ = last;
  done_.virtualMs = clockMs_;
  ++done_.restarts;
  files_.clear();
  // Errors while listing the directory are ignored, which can leave files_ empty and the next
  // start without saved files.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(world_->programDir, ignored)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files_[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  world_.reset();
  web_.reset();
}

// Action count and slowest answer live in figures_, which lasts through restarts. Dials, maxima
// and violations come from done_ plus the current world. Between EndProgram and StartProgram no
// world exists, and only done_ with the run-level fields is returned.
ChaosFigures ChaosRun::Figures() const {
  ChaosFigures f = done_;
  f.virtualMs = clockMs_;
  f.actions = figures_.actions;
  f.slowestAnswerMs = figures_.slowestAnswerMs;
  if (!world_) return f;
  App& app = world_->app;
  f.dials += static_cast<int64_t>(world_->ras.Dials().size());
  f.mostWorkers = std::max({f.mostWorkers, app.state.staticSession.MostWorkers(), app.state.dynamicSession.MostWorkers()});
  f.mostSupervisorThreads = std::max(f.mostSupervisorThreads, world_->checks.MostSupervisorThreads());
  f.longestRetiredMs = std::max(f.longestRetiredMs, world_->checks.LongestRetiredMs());
  f.violations += world_->checks.ViolationCount();
  return f;
}

// step is drawn first even for scripts that do not use it. Weights out of 100: plain connect 50,
// connect-then-drop after 5 s to 20 min 15, authentication failure 10, no answer 6, going quiet
// after the device state 5, immediate refusal 8, name not resolved at a random state from 1 to 8
// 6.
DialScript DrawScript(std::mt19937& random) {
  const int64_t step = Between(random, 50, 400);
  switch (Weighted(random, {50, 15, 10, 6, 5, 8, 6})) {
    case 1: return DialScript::Connects(step).DropsAfter(Between(random, 5000, 1200000));
    case 2: return DialScript::FailsAt(5, sim::kErrorAuthenticationFailure, step);
    case 3: return DialScript::NeverAnswers();
    case 4: return DialScript::States({0, 1, 2}, step);  // heard of no more after the device
    case 5: return DialScript::RefusedAtOnce(ras_service::kErrorVpnUnreachable);
    case 6: return DialScript::FailsAt(static_cast<uint32_t>(Between(random, 1, 8)), ras_service::kErrorNameNotResolved, step);
    default: return DialScript::Connects(step);
  }
}

void ChaosRun::DrawFaults() {
  // The next draw comes 2 to 15 minutes of run time after this one.
  nextFaultsMs_ = clockMs_ + Between(random_, 120000, 900000);
  std::vector<City> cities;
  // One draw in twenty marks every city "0". Otherwise each city gets "0" with a 25% chance.
  const bool allDown = Chance(0.05);
  for (size_t i = 0; i < std::size(kCityNames); ++i)
    cities.push_back({kCityNames[i], allDown || Chance(0.25) ? "0" : "1", "c" + std::to_string(i + 1) + ".vpn"});
  // Each city address, each static server and the default script gets its own independent draw.
  for (const City& c : cities) world_->ras.SetScript(c.address, DrawScript(random_));
  for (const char* server : kStaticServers) world_->ras.SetScript(server, DrawScript(random_));
  world_->ras.SetDefaultScript(DrawScript(random_));
  // Disconnection notices are delivered 70%, refused 20% and silent 10% of the time, in that
  // order.
  const int notices = Weighted(random_, {70, 20, 10});
  world_->ras.SetDisconnectionNotices(notices == 0   ? sim::DisconnectionNotices::Delivered
                                      : notices == 1 ? sim::DisconnectionNotices::Refused
                                                     : sim::DisconnectionNotices::Silent);
  using Mode = ChaosWeb::Mode;
  // The weights follow Mode's order (Normal, Slow, Late, Silent, Down, Broken). The list's weight
  // for Late is 0, so the list is not drawn Late.
  const Mode echo = static_cast<Mode>(Weighted(random_, {55, 12, 8, 8, 9, 8}));
  const Mode list = static_cast<Mode>(Weighted(random_, {60, 10, 0, 10, 10, 10}));
  // The speed list is offered in 80% of draws.
  web_->Set(echo, list, Chance(0.8), std::move(cities));
  Note("faults drawn anew");
}

// Now and then the provider drops the line's link.
void ChaosRun::MaybeDropTheLink() {
  // This has an 8% chance per loop step. It drops every connected entry whose name begins with
  // kConnectionTitle.
  if (!Chance(0.08)) return;
  for (const sim::SimConnection& c : world_->ras.Connections())
    if (c.connected && c.entry.rfind(kConnectionTitle, 0) == 0) {
      Note("the link drops");
      world_->ras.DropConnection(c.entry);
    }
}

// 70% of durations are 0.5–15 s, 25% are 15–90 s, and 5% are 2–10 min.
int64_t ChaosRun::Duration() {
  switch (Weighted(random_, {70, 25, 5})) {
    case 0: return Between(random_, 500, 15000);
    case 1: return Between(random_, 15000, 90000);
    default: return Between(random_, 120000, 600000);
  }
}

std::string ChaosRun::IntervalText() {
  static const char* const kIntervals[] = {"2", "1", "5", "0.5", "10", "", "0", "0.01", "0.0001"};
  // The weights add to 100, so there is a 20% chance of one of the last four texts (empty, zero,
  // or tiny), which sets a deadline for putting the interval back to 2.
  const int i = Weighted(random_, {30, 15, 15, 15, 5, 5, 4, 6, 5});
  // A user who asks for checks as often as the machine allows keeps it so
  // a little while: the simulation pays for every check.
  if (i >= 5) restoreIntervalMs_ = clockMs_ + Between(random_, 2000, 20000);
  return kIntervals[i];
}

bool ChaosRun::Check(std::string* why) {
  // A non-zero violation count fails the step, and the checks' summary becomes the reason.
  if (world_->checks.ViolationCount() == 0) return true;
  *why = world_->checks.Summary();
  return false;
}

// The window answers a click within the limit (the UI thread handles input
// in every wait of its own).
bool ChaosRun::Answers(std::string* why) {
  // An ended process has no window to click, so the step passes.
  if (world_->sched.ProcessEnded()) return true;
  // The flag is shared because the UI lambda may run after a timed-out Answers has returned; -1
  // means "not answered yet".
  auto answered = std::make_shared<std::atomic<int64_t>>(-1);
  World* world = world_.get();
  const char* window = Window();
  const int64_t asked = world->sched.NowMs();
  world->OnUi([world, window, answered] {
    // The click goes to the message line, and the time is taken after its handler returns.
    if (Form* f = world->app.forms.Find(window)) world->app.forms.UserClick(*f, ctl::kMessageLine);
    *answered = world->sched.NowMs();
  });
  if (!world->RunUntil([&] { return answered->load() >= 0; }, kAnswerLimitMs)) {
    *why = "the window did not answer a click within " + std::to_string(kAnswerLimitMs) + " ms of virtual time";
    return false;
  }
  // Asked at 1000 ms and answered at 1400 ms gives 400 ms, which is kept if it is the slowest so
  // far.
  figures_.slowestAnswerMs = std::max(figures_.slowestAnswerMs, answered->load() - asked);
  return true;
}

bool ChaosRun::Run(int64_t virtualMs, std::string* why) {
  const int64_t end = clockMs_ + virtualMs;
  int total = 0;
  // The weights add to 63 for the static edition and 79 for the dynamic one.
  for (const Action& a : kActions) total += edition_ == Edition::Static ? a.staticWeight : a.dynamicWeight;
  // The failure text holds the seed, the action number and the run clock, then the recent notes,
  // the message line and each listed connection.
  auto fail = [&](const std::string& what) {
    *why = "seed " + std::to_string(seed_) + ", action " + std::to_string(figures_.actions) + " at " +
           std::to_string(clockMs_) + " ms of virtual time: " + what + "\nthe last actions:";
    for (const std::string& r : recent_) *why += "\n  " + r;
    *why += "\nthe message line: " + W().Text(ctl::kMessageLine) + "\nlisted:";
    for (const sim::SimConnection& c : world_->ras.Connections())
      *why += " " + c.entry + (c.connected ? " (up)" : " (dialing)");
    return false;
  };
  while (clockMs_ < end) {
    // A program that ended, whether by ExitAndRestart or another way, is replaced before anything
    // else is done.
    if (world_->sched.ProcessEnded()) {
      EndProgram();
      StartProgram();
    }
    if (clockMs_ >= nextFaultsMs_) DrawFaults();
    // A due interval restore comes first. Next, a hidden dynamic window is brought back from the
    // tray before any random action, so random clicks land on a shown window.
    if (restoreIntervalMs_ >= 0 && clockMs_ >= restoreIntervalMs_) {
      restoreIntervalMs_ = -1;
      Note("monitor interval back to 2");
      RestoreInterval();
    } else if (edition_ == Edition::Dynamic && !W().WindowVisible()) {
      Note("restore from the tray");
      World* world = world_.get();
      world->OnUi([world] { world->app.forms.UserTray(world->app.DynamicWindow(), kTrayLeftUp); });
    } else {
      // Each action's weight is subtracted until pick falls below one. Static example: pick 30
      // minus connect 14 leaves 16, minus disconnect 9 leaves 7; zero weights pass 7 on unchanged,
      // and tick an option (14) is chosen.
      int pick = Pick(total);
      for (const Action& a : kActions) {
        const int weight = edition_ == Edition::Static ? a.staticWeight : a.dynamicWeight;
        if (pick >= weight) {
          pick -= weight;
          continue;
        }
        Note(a.name);
        (this->*a.step)();
        break;
      }
    }
    // Restores and tray steps count as actions too.
    ++figures_.actions;
    progress_.fetch_add(1);
    // When the step ended the program, nothing more runs; the next pass of the loop restarts it.
    if (world_->sched.ProcessEnded()) continue;
    MaybeDropTheLink();
    // The drawn duration is capped by what remains of the run: with 3000 ms left, a 40000 ms draw
    // runs only 3000 ms.
    world_->Run(std::min(Duration(), std::max<int64_t>(end - clockMs_, 0)));
    clockMs_ = worldStartMs_ + world_->sched.NowMs();
    if (!Check(why)) return fail(*why);
    if (!Answers(why)) return fail(*why);
    // The clock is read again because Answers advanced virtual time.
    clockMs_ = worldStartMs_ + world_->sched.NowMs();
  }
  return true;
}

// ---- actions ------------------------------------------------------------------------

void ChaosRun::Connect() { Click(ctl::kConnect); }

void ChaosRun::Disconnect() { Click(ctl::kDisconnect); }

// F1: the hot key when it is registered, else a click on the label it raises.
void ChaosRun::F1() {
  World* world = world_.get();
  // When the hot key box is ticked, F1 is pressed 70% of the time. Otherwise the label is clicked
  // directly.
  if (W().Checked(ctl::kHotkey) && Chance(0.7))
    world->OnUi([world] { world->view->PressKey(world->app.forms, 0, kKeyF1); });
  else
    Click(ctl::kHotkeyLabel);
}

// The second server list is used when it is shown, else the first.
const char* ShownList(Form& w) { return w.Visible(ctl::kServerList2) ? ctl::kServerList2 : ctl::kServerList1; }

void ChaosRun::DoubleClickRow() {
  const char* list = ShownList(W());
  const int rows = static_cast<int>(W().Rows(list).size());
  // An empty list gets no double-click.
  if (rows > 0) world_->DoubleClickRow(Window(), list, Pick(rows));
}

void ChaosRun::SelectRow() {
  const char* list = ShownList(W());
  const int rows = static_cast<int>(W().Rows(list).size());
  if (rows > 0) world_->SelectRow(Window(), list, Pick(rows));
}

void ChaosRun::TickOption() {
  static const char* const kStaticBoxes[] = {ctl::kTimedReconnect, ctl::kRedialOnDrop,   ctl::kAlarmOnDrop,
                                             ctl::kCutNetworkOnDrop, ctl::kClearBrowser, ctl::kRecordIp};
  // The dynamic window offers only these two boxes.
  static const char* const kDynamicBoxes[] = {ctl::kRedialOnDrop, ctl::kTrayOnConnect};
  Click(edition_ == Edition::Static ? PickOf(kStaticBoxes) : PickOf(kDynamicBoxes));
}

void ChaosRun::StopAlarmPress() {
  World* world = world_.get();
  const char* window = Window();
  // The mouse-down comes before the click, so the box sees a press followed by a click.
  world->OnUi([world, window] {
    if (Form* f = world->app.forms.Find(window)) world->app.forms.UserMouseDown(*f, ctl::kAlarmOnDrop);
  });
  Click(ctl::kAlarmOnDrop);
}

// Opens 高级设置; false when it did not open.
bool ChaosRun::OpenAdvanced() {
  Click(ctl::kAdvancedSettings);
  // Run(0) lets the UI handle the click before checking whether the window opened.
  world_->Run(0);
  return world_->app.forms.Find(ctl::kAdvancedWindow) != nullptr;
}

// Saves (the window's copies into the main window and the file) or closes it.
void ChaosRun::CloseAdvanced(bool save) {
  // Saving goes through the window's own save button. Otherwise the window is destroyed, and its
  // changes are dropped.
  if (save) {
    ClickIn(ctl::kAdvancedWindow, ctl::kSaveSettings);
  } else {
    World* world = world_.get();
    world->OnUi([world] {
      if (Form* f = world->app.forms.Find(ctl::kAdvancedWindow)) world->app.forms.Destroy(*f);
    });
  }
  world_->Run(0);
}

// A few options changed in 高级设置, then saved or the window closed.
void ChaosRun::AdvancedWindow() {
  static const char* const kBoxes[] = {ctl::kListCycling,   ctl::kDuplicateFilter,   ctl::kRecordIp,
                                       ctl::kCompareFourParts, ctl::kCompareThreeParts, ctl::kClearBrowser,
                                       ctl::kAlarmOnDrop,   ctl::kCutNetworkOnDrop,  ctl::kTimedReconnect,
                                       ctl::kAlwaysOnTop,   ctl::kHotkey};
  static const char* const kPeriods[] = {"20", "30", "45", "60", "120", "15"};
  if (!OpenAdvanced()) return;
  // A few boxes are toggled; the same box may come up twice and be set back.
  for (int n = 1 + Pick(4); n > 0; --n) ClickIn(ctl::kAdvancedWindow, PickOf(kBoxes));
  if (Chance(0.3)) TypeIn(ctl::kAdvancedWindow, ctl::kMonitorInterval, IntervalText());
  if (Chance(0.2)) TypeIn(ctl::kAdvancedWindow, ctl::kReconnectPeriod, PickOf(kPeriods));
  world_->Run(0);
  // The window is saved 75% of the time and discarded otherwise.
  CloseAdvanced(Chance(0.75));
}

void ChaosRun::RestoreInterval() {
  // The dynamic edition keeps the monitor interval in 高级设置, so it is restored there and saved.
  if (edition_ == Edition::Dynamic) {
    if (!OpenAdvanced()) return;
    TypeIn(ctl::kAdvancedWindow, ctl::kMonitorInterval, "2");
    CloseAdvanced(true);
    return;
  }
  // The box is locked while the line is watched: the user disconnects first.
  if (!W().Enabled(ctl::kMonitorInterval)) {
    Click(ctl::kDisconnect);
    // Two seconds are allowed for the disconnect to unlock the box before typing.
    world_->Run(2000);
  }
  TypeIn(Window(), ctl::kMonitorInterval, "2");
}

void ChaosRun::SaveSettings() {
  if (OpenAdvanced()) CloseAdvanced(true);
}

void ChaosRun::ReloadList() { Click(ctl::kRefreshServerList); }

void ChaosRun::Search() {
  static const char* const kTexts[] = {"浙江", "河南", "杭州", "", "无此城市", "江"};
  world_->Type(Window(), ctl::kSearchInput, PickOf(kTexts));
  if (Chance(0.5)) Click(ctl::kSearch);
}

// A button of the main window; the dynamic line has it in 高级设置.
void ChaosRun::MainButton(const char* button) {
  // The static edition clicks the button on its main window. The dynamic one opens 高级设置, clicks it
  // there and closes the window without saving.
  if (edition_ == Edition::Static) return Click(button);
  if (!OpenAdvanced()) return;
  ClickIn(ctl::kAdvancedWindow, button);
  world_->Run(0);
  CloseAdvanced(false);
}

void ChaosRun::DropTest() { MainButton(ctl::kDropTest); }

void ChaosRun::RepairFault() { MainButton(ctl::kRepairFault); }

void ChaosRun::SwitchNetwork() { MainButton(Chance(0.5) ? ctl::kEnableNetwork : ctl::kDisableNetwork); }

void ChaosRun::QueryIp() { Click(ctl::kQueryIp); }

void ChaosRun::ClearResults() { Click(ctl::kClearResults); }

void ChaosRun::ChooseTunnel() {
  static const char* const kRadios[] = {ctl::kPptp, ctl::kL2tp, ctl::kSstp};
  Click(PickOf(kRadios));
}

void ChaosRun::TypeInterval() {
  if (W().Enabled(ctl::kMonitorInterval)) TypeIn(Window(), ctl::kMonitorInterval, IntervalText());
}

void ChaosRun::TypePeriod() {
  static const char* const kPeriods[] = {"20", "30", "45", "60", "120", "15"};
  if (W().Enabled(ctl::kReconnectPeriod)) TypeIn(Window(), ctl::kReconnectPeriod, PickOf(kPeriods));
}

void ChaosRun::TypeServer() {
  // Padded and empty entries check how the server box handles blanks.
  static const char* const kTyped[] = {"10.8.0.1", "10.8.0.2", "vpn.static", " 10.8.0.1 ", ""};
  world_->Type(Window(), ctl::kServer, PickOf(kTyped));
}

void ChaosRun::ExitAndRestart() {
  World* world = world_.get();
  world->Menu(Window(), kActExit);
  // The process is given up to 60 s of program time to end. The clock is advanced to cover that
  // wait, and the restart itself happens at the top of Run's loop.
  world->RunUntil([world] { return world->sched.ProcessEnded(); }, 60000);
  clockMs_ = worldStartMs_ + world->sched.NowMs();
  if (!world->sched.ProcessEnded()) return;  // the exit is still under way: the loop finds it ended later
}

std::string ChaosFiguresLine(Edition edition, uint32_t seed, const ChaosFigures& f, double realSeconds) {
  // 7,200,000 ms is 2.0 hours, so 300 dials gives 150.0 per hour. With zero hours the rate is
  // printed as 0.
  const double hours = static_cast<double>(f.virtualMs) / 3600000.0;
  char text[512];
  std::snprintf(text, sizeof text,
                "chaos %s: seed %u, %.1f virtual hours, %lld actions (%d restarts), %lld dials (%.1f per virtual "
                "hour), most workers alive at once %d (supervisor threads %d), longest a retired worker lived "
                "%lld ms, slowest answer to a click %lld ms, %lld invariant violations, in %.1f s",
                edition == Edition::Static ? "static" : "dynamic", seed, hours, static_cast<long long>(f.actions),
                f.restarts, static_cast<long long>(f.dials), hours > 0 ? static_cast<double>(f.dials) / hours : 0.0,
                f.mostWorkers, f.mostSupervisorThreads, static_cast<long long>(f.longestRetiredMs),
                static_cast<long long>(f.slowestAnswerMs), static_cast<long long>(f.violations), realSeconds);
  return text;
}

}  // namespace rv::test
