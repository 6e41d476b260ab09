#include "dynamic/server_cycle.h"

#include <optional>
#include <string>

#include "core/control_text.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/dynamic_run.h"
#include "dynamic/server_columns.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnect.h"
#include "supervision/line_ops.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;
constexpr int64_t kSlotPollMs = 100;
// A reload of list 1 ends within its two downloads' time-outs (3 s + 2 s);
// a pass waits for it no longer than this.
constexpr int64_t kListLoadWaitMs = 15000;
constexpr int64_t kListLoadPollMs = 100;

// Holds the one-cycle slot for a run while its cycle lives.
class CycleSlot {
 public:
  CycleSlot(App& app, int32_t run) : app_(app), run_(run) {}
  ~CycleSlot() {
    int32_t mine = run_;
    if (held_) app_.state.dynamicCycleOwner.compare_exchange_strong(mine, 0);
  }
  // Waits for the cycle before this one to end; false when this run was
  // superseded or stopped meanwhile.
  bool Claim() {
    for (;;) {
      int32_t idle = 0;
      if (app_.state.dynamicCycleOwner.compare_exchange_strong(idle, run_)) return held_ = true;
      if (Superseded(app_, kLine, run_) || StopRequested(app_, kLine)) return false;
      PumpingWait(app_.rt(), kSlotPollMs);
    }
  }

 private:
  App& app_;
  int32_t run_;
  bool held_ = false;
};

class Cycle {
 public:
  Cycle(App& app, int32_t run) : app_(app), run_(run), w_(app.DynamicWindow()) {}

  void Run() {
    w_.SetText(ctl::kReconnectCount, "1");
    w_.SetEnabled(ctl::kReconnectPeriod, false);
    for (;;) {
      if (app_.state.dynamicStop.load() != 0 || Superseded(app_, kLine, run_)) return;
      if (w_.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app_);
      if (Ended()) return;
      const bool goOn = w_.Checked(ctl::kListCycling) ? ListPass() : SingleServerTurn();
      if (!goOn) return;
    }
  }

 private:
  // The stop test. A stop request gives the period box back; a superseded
  // cycle leaves every control to the cycle that replaced it.
  bool Ended() {
    if (Superseded(app_, kLine, run_)) return true;
    if (!StopRequested(app_, kLine)) return false;
    w_.SetEnabled(ctl::kReconnectPeriod, true);
    return true;
  }
  bool Wait(int64_t ms) { return RunWait(app_, run_, ms); }
  // Stop test, wait, stop test; false when the cycle is to end.
  bool Hold(int64_t ms) { return !Ended() && Wait(ms) && !Ended(); }

  void CountCycle() {
    ++count_;
    w_.SetText(ctl::kReconnectCount, std::to_string(count_));
  }

  bool SingleServerTurn() {
    if (!TimedReconnectTurn(app_, kLine, [this] { return Ended(); }, [this](int64_t ms) { return Wait(ms); }))
      return false;
    CountCycle();
    return true;
  }

  const char* ShownList() { return w_.Visible(ctl::kServerList2) ? ctl::kServerList2 : ctl::kServerList1; }

  // 刷新列表 empties list 1 until its download is in: a pass that read the
  // list meanwhile would take it for a shorter one, end and start over at
  // the first city. It waits for the load instead (list 2 keeps its rows).
  // False when the cycle ended during the wait.
  bool WaitForListLoad() {
    for (int64_t waited = 0; waited < kListLoadWaitMs && app_.state.serverListLoads.load() > 0 &&
                             !w_.Visible(ctl::kServerList2);
         waited += kListLoadPollMs)
      if (!Wait(kListLoadPollMs) || Ended()) return false;
    return true;
  }

  // Takes the server of a row of the list shown now and returns its trimmed
  // status; nothing when the row is no longer there (the list was reloaded
  // or searched shorter since the pass began) or the cycle ended while a
  // reload was waited for.
  std::optional<std::string> ReadRow(int row) {
    if (!WaitForListLoad()) return std::nullopt;
    const char* list = ShownList();
    if (row >= w_.RowCount(list)) return std::nullopt;
    app_.state.dynamicServer.Set(w_.Cell(list, row, ctl::kColumnAddress));
    return TrimSpaces(w_.Cell(list, row, ctl::kColumnStatus));
  }

  // A list pass dials SSTP as L2TP and leaves the window showing L2TP.
  void TakeTunnelType() {
    if (w_.Checked(ctl::kPptp)) {
      app_.state.dynamicProtocol = kPptp;
    } else if (w_.Checked(ctl::kL2tp)) {
      app_.state.dynamicProtocol = kL2tp;
    } else if (w_.Checked(ctl::kSstp)) {
      app_.state.dynamicProtocol = kL2tp;
      w_.SetChecked(ctl::kL2tp, true);
      w_.SetChecked(ctl::kPptp, false);
      w_.SetChecked(ctl::kSstp, false);
    }
  }

  bool ListPass() {
    AppendLog(app_, kLine, "\r\n你已勾选服务列表全自动循环拨号，正在进行中\r\n");
    if (!WaitForListLoad()) return false;
    // The count is taken once per pass; the rows are read as they are shown.
    const int n = w_.Visible(ctl::kServerList2) ? app_.state.searchMatchCount.load()
                                                 : app_.state.serverCount.load();
    int dialed = 0;
    for (int p = 1; p <= n; ++p) {
      if (w_.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app_);
      std::optional<std::string> status = ReadRow(p - 1);
      while (status && *status == "0") {
        AppendLog(app_, kLine,
                  "\r\n" + app_.state.dynamicServer.Get() + "此城市 维护中 ，自动换下一个城市连接\r\n");
        if (++p > n) return PassEnded(dialed);
        if (Ended()) return false;
        status = ReadRow(p - 1);
      }
      if (!status) {
        if (Ended()) return false;
        break;
      }
      if (!DialRow()) return false;
      ++dialed;
    }
    return PassEnded(dialed);
  }

  // One row: dial, hold for the period, hang up. False when the cycle ends.
  bool DialRow() {
    TakeTunnelType();
    if (Ended()) return false;
    const std::string server = app_.state.dynamicServer.Get();
    SetMessage(app_, kLine, "正在进行自动连接，服务器地址【" + TrimSpaces(server) + "】");
    if (Ended()) return false;
    WriteLineEntry(app_, kLine);
    DialLine(app_, kLine);
    AppendLog(app_, kLine, "\r\n【" + server + "】");
    if (!Hold(10000)) return false;
    if (!IsEntryConnected(app_, LineEntryName(app_, kLine))) {
      HangUpCurrentConnection(app_);
      Report(app_, kLine, "本次连接失败！下一步进行中...", "\r\n本次连接失败！下一步进行中...");
      if (!Wait(2000)) return false;
      HangUpLineEntry(app_, kLine);
      RotateEntrySuffix(app_, kLine);
      if (w_.Checked(ctl::kRecordIp)) {
        Report(app_, kLine, "连接失败不查询IP值，继续进行...", "\r\n连接失败不查询IP值，继续进行...\r\n");
        if (!Wait(5000)) return false;
      }
    } else if (w_.Checked(ctl::kRecordIp)) {
      StartIpQuery(app_, kLine);
      if (!Wait(5000)) return false;
    }
    if (Ended()) return false;
    if (const int64_t hold = PeriodHoldMs(w_); hold > 0 && !Wait(hold)) return false;
    if (Ended()) return false;
    // A duplicate address may have had the row hung up early already.
    SetMessage(app_, kLine, "正在自动断开连接...");
    while (IsEntryConnected(app_, LineEntryName(app_, kLine))) {
      HangUpCurrentConnection(app_);
      if (!Wait(2000)) return false;
    }
    if (!Hold(3000)) return false;
    CountCycle();
    return true;
  }

  // A pass that dialed nothing (an empty list, a search without a match,
  // every row under maintenance) would start the next one at once and fill
  // the log without end: it waits one period, at least 20 s, and says why.
  bool PassEnded(int dialed) {
    if (dialed > 0) return true;
    const int64_t pauseMs = PeriodHoldMs(w_) + 20000;
    SetMessage(app_, kLine,
               "列表中没有可连接的城市服务器（列表为空或都在维护中），" + std::to_string(pauseMs / 1000) +
                   "秒后重新开始循环...");
    return Hold(pauseMs);
  }

  App& app_;
  int32_t run_;
  Form& w_;
  int count_ = 1;
};

}  // namespace

void ServerCycle(App& app, int32_t run) {
  CycleSlot slot(app, run);
  if (!slot.Claim()) return;
  Cycle(app, run).Run();
}

}  // namespace rv
