#pragma once
// A chaos run of one edition in the simulator: virtual hours of random user
// actions (connect, 断开, F1, a row's double-click, every option ticked and
// unticked, also through 高级设置 and its save, 保存配置, list reload and
// search, 测试掉线, 修复故障, exit and restart) against random faults of the
// service (dials refused, rejected, never answered, links dropped, the
// disconnection notice refused or silent) and of the provider's sites (the
// echo slow, silent, down or broken; the list slow, silent or an error page;
// cities going into maintenance). Everything is drawn from one seed, so a run
// replays exactly. The line invariants are checked throughout (World's
// LineChecks), and after every action the window must answer a click within
// kAnswerLimitMs of virtual time.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/startup.h"

namespace rv::test {

class World;
class ChaosWeb;

struct ChaosFigures {
  int64_t virtualMs = 0;
  int64_t actions = 0;
  int64_t dials = 0;
  int restarts = 0;
  int mostWorkers = 0;            // bound workers of one line alive at once
  int mostSupervisorThreads = 0;  // supervisor threads of one line alive at once
  int64_t longestRetiredMs = 0;   // the longest a worker lived on after its ticket ended
  int64_t violations = 0;
  int64_t slowestAnswerMs = 0;    // the longest the window took to answer a click
};

// One line of figures, as scripts/soak.sh prints them.
std::string ChaosFiguresLine(Edition edition, uint32_t seed, const ChaosFigures& figures, double realSeconds);

class ChaosRun {
 public:
  static constexpr int64_t kAnswerLimitMs = 2000;

  ChaosRun(Edition edition, uint32_t seed);
  ~ChaosRun();
  ChaosRun(const ChaosRun&) = delete;
  ChaosRun& operator=(const ChaosRun&) = delete;

  // Acts until `virtualMs` more have passed. False at the first breach of
  // the line invariants or when the window stops answering; `why` then says
  // what happened, with the actions that led there.
  bool Run(int64_t virtualMs, std::string* why);
  ChaosFigures Figures() const;
  // Bumped at every action: a watchdog can tell a run that hangs.
  int64_t Progress() const { return progress_.load(); }

 private:
  using Step = void (ChaosRun::*)();
  struct Action {
    const char* name;
    int staticWeight, dynamicWeight;
    Step step;
  };
  static const Action kActions[];

  // The program's life: start (with the files the last one left), exit.
  void StartProgram();
  void EndProgram();
  // Faults, drawn anew every few virtual minutes.
  void DrawFaults();
  void MaybeDropTheLink();
  bool Check(std::string* why);
  bool Answers(std::string* why);
  int64_t Duration();
  void Note(const std::string& what);

  // Actions.
  void Connect();
  void Disconnect();
  void F1();
  void DoubleClickRow();
  void SelectRow();
  void TickOption();
  void StopAlarmPress();
  void AdvancedWindow();
  void SaveSettings();
  void ReloadList();
  void Search();
  void DropTest();
  void RepairFault();
  void SwitchNetwork();
  void QueryIp();
  void ClearResults();
  void ChooseTunnel();
  void TypeInterval();
  void TypePeriod();
  void TypeServer();
  void ExitAndRestart();

  void RestoreInterval();
  void MainButton(const char* button);
  bool OpenAdvanced();
  void CloseAdvanced(bool save);

  const char* Window() const;
  Form& W();
  // Input for a window, dropped when the window is no longer open.
  void ClickIn(const char* window, const char* control);
  void TypeIn(const char* window, const char* control, const std::string& text);
  void Click(const char* control);
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <typename T, size_t N>
  const T& PickOf(const T (&items)[N]) {
    return items[static_cast<size_t>(Pick(static_cast<int>(N)))];
  }
  std::string IntervalText();

  const Edition edition_;
  const uint32_t seed_;
  std::mt19937 random_;
  const bool trace_;  // ROVANTA_CHAOS_TRACE: every action on standard error as it is taken
  std::unique_ptr<World> world_;
  std::unique_ptr<ChaosWeb> web_;
  // What the program left in its folder (settings, lists), for the next start.
  std::map<std::string, std::string> files_;
  int64_t clockMs_ = 0;          // virtual time over every program's life
  int64_t worldStartMs_ = 0;     // clockMs_ when the running program started
  int64_t nextFaultsMs_ = 0;
  int64_t restoreIntervalMs_ = -1;  // a tiny interval typed is set back by then
  ChaosFigures figures_;
  // The watchdog's thread reads it while the run goes on.
  std::atomic<int64_t> progress_{0};
  ChaosFigures done_;  // of the programs that have ended
  std::deque<std::string> recent_;
};

}  // namespace rv::test
