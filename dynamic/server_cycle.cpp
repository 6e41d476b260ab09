#include "dynamic/server_cycle.h"

#include <optional>
#include <set>
#include <string>

#include "core/control_text.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "dynamic/server_columns.h"
#include "supervision/collaborators.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnect.h"
#include "supervision/line_ops.h"
#include "vpn/vpn.h"

namespace rv {

namespace {

constexpr Line kLine = Line::Dynamic;
// A reload of list 1 ends within its two downloads' time-outs (3 s + 2 s);
// a pass waits for it no longer than this.
constexpr int64_t kListLoadWaitMs = 15000;
constexpr int64_t kListLoadPollMs = 100;

constexpr FailedDial kFailedRow{"本次连接失败！下一步进行中...", "\r\n本次连接失败！下一步进行中...", 2000, false, 5000};

class Cycle {
 public:
  Cycle(App& app, Ticket ticket)
      : app_(app), ticket_(ticket), session_(app.Session(kLine)), w_(app.DynamicWindow()) {}

  void Run() {
    w_.SetText(ctl::kReconnectCount, "1");
    w_.SetEnabled(ctl::kReconnectPeriod, false);
    while (!Ended()) {
      if (w_.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app_);
      if (Ended()) return;
      const bool goOn = w_.Checked(ctl::kListCycling) ? ListPass() : SingleServerTurn();
      if (!goOn) return;
    }
  }

 private:
  // The cycle's ticket ended: a disconnect, an exit or a later connect. The
  // disconnect gives the controls back; a later connect has the line.
  bool Ended() { return !session_.Live(ticket_); }
  bool Wait(int64_t ms) { return session_.Wait(ticket_, ms); }
  bool Hold(int64_t ms) { return Wait(ms); }

  void CountCycle() {
    ++count_;
    w_.SetText(ctl::kReconnectCount, std::to_string(count_));
  }

  bool SingleServerTurn() {
    if (!TimedReconnectTurn(app_, kLine, ticket_)) return false;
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
  // The row is read in one step, so that a reload between reading its
  // count and its cells cannot hand the pass an empty server.
  std::optional<std::string> ReadRow(int row) {
    if (!WaitForListLoad()) return std::nullopt;
    const std::optional<std::vector<std::string>> cells = w_.Row(ShownList(), row);
    if (!cells) return std::nullopt;
    auto cell = [&cells](int column) {
      return column < static_cast<int>(cells->size()) ? (*cells)[static_cast<size_t>(column)] : std::string();
    };
    app_.state.dynamicServer.Set(cell(ctl::kColumnAddress));
    session_.SetLink(session_.Status().entry, cell(ctl::kColumnAddress), cell(ctl::kColumnCity),
                     app_.state.dynamicProtocol.load());
    return TrimSpaces(cell(ctl::kColumnStatus));
  }

  bool ListPass() {
    // A pass that follows one which dialed nothing says nothing new: the
    // start line comes again only once a pass has dialed.
    if (lastPassDialed_) AppendLog(app_, kLine, "\r\n你已勾选服务列表全自动循环拨号，正在进行中\r\n");
    if (!WaitForListLoad()) return false;
    // The count is taken once per pass; the rows are read as they are shown.
    const int n = w_.Visible(ctl::kServerList2) ? app_.state.searchMatchCount.load()
                                                 : app_.state.serverCount.load();
    int dialed = 0;
    for (int p = 1; p <= n; ++p) {
      if (w_.Checked(ctl::kClearBrowser)) StartBrowserCleanup(app_);
      std::optional<std::string> status = ReadRow(p - 1);
      while (status && *status == "0") {
        LogMaintenance(app_.state.dynamicServer.Get());
        if (++p > n) return PassEnded(dialed);
        if (Ended()) return false;
        status = ReadRow(p - 1);
      }
      if (!status) {
        if (Ended()) return false;
        break;
      }
      underMaintenance_.erase(app_.state.dynamicServer.Get());
      if (!DialRow()) return false;
      ++dialed;
    }
    return PassEnded(dialed);
  }

  // A row's maintenance line is logged once per run, and again only after
  // the row has been seen running since: passes over a list whose cities
  // are all under maintenance would otherwise fill the log without end.
  void LogMaintenance(const std::string& server) {
    if (!underMaintenance_.insert(server).second) return;
    AppendLog(app_, kLine, "\r\n" + server + "此城市 维护中 ，自动换下一个城市连接\r\n");
  }

  // One row: dial, hold for the period, hang up. False when the cycle ends.
  bool DialRow() {
    TakeTunnelType(app_, kLine, TunnelUse::Cycle);
    if (Ended()) return false;
    const std::string server = app_.state.dynamicServer.Get();
    session_.Enter(LineState::Rotating);
    SetMessage(app_, kLine, "正在进行自动连接，服务器地址【" + TrimSpaces(server) + "】");
    WriteLineEntry(app_, kLine);
    DialLine(app_, kLine, ticket_);
    AppendLog(app_, kLine, "\r\n【" + server + "】");
    const DialOutcome outcome = AwaitDial(app_, kLine, ticket_, kFailedRow);
    if (outcome == DialOutcome::Ended) return false;
    if (outcome == DialOutcome::Connected && Recording(app_, kLine)) {
      StartIpQuery(app_, kLine);
      if (!Wait(5000)) return false;
    }
    // A script's rotation nudges the cycle on to its next row at once (one
    // that came while this row was dialed or its address looked up is
    // answered by this row's address).
    const uint64_t nudges = session_.Nudges();
    if (const int64_t hold = PeriodHoldMs(w_); hold > 0 && !session_.WaitOrNudge(ticket_, hold, nudges))
      return false;
    if (Ended()) return false;
    // A duplicate address may have had the row hung up early already.
    session_.Enter(LineState::Rotating);
    SetMessage(app_, kLine, "正在自动断开连接...");
    while (IsEntryConnected(app_, LineEntryName(app_, kLine))) {
      HangUpCurrentConnection(app_);
      session_.LinkDown();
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
    lastPassDialed_ = dialed > 0;
    if (dialed > 0) return true;
    const int64_t pauseMs = PeriodHoldMs(w_) + 20000;
    SetMessage(app_, kLine,
               "列表中没有可连接的城市服务器（列表为空或都在维护中），" + std::to_string(pauseMs / 1000) +
                   "秒后重新开始循环...");
    return Hold(pauseMs);
  }

  App& app_;
  const Ticket ticket_;
  LineSession& session_;
  Form& w_;
  int count_ = 1;
  bool lastPassDialed_ = true;
  // Rows whose maintenance line this run has logged, by server address.
  std::set<std::string> underMaintenance_;
};

}  // namespace

void ServerCycle(App& app, Ticket ticket) { Cycle(app, ticket).Run(); }

}  // namespace rv
