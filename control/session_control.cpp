/*
 * Gives one line's session a LineControl face. Status, servers and addresses are read from the
 * session, the window and the ledger. Rotate, Connect and Disconnect run on a worker of the
 * program's runtime through OnProgramThread, while the calling thread waits for them. Drive first
 * checks Refusal and snapshots the address count, current address and dial id. Start then begins
 * the same flow as the user's buttons, and AwaitVerifiedAddress watches the session until a new
 * non-repeat address appears on a connected line. A give-up, a failed dial, a disconnect or the
 * deadline ends the wait instead.
 */
#include "control/session_control.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

#include "control/control_interface.h"
#include "core/control_text.h"
#include "core/controls.h"
#include "dynamic/dynamic_connect.h"
#include "dynamic/reconnect.h"
#include "dynamic/server_columns.h"
#include "ledger/address_ledger.h"
#include "supervision/connect_flow.h"
#include "supervision/disconnect.h"

namespace rv {

namespace {

// The server's thread waits this much past the caller's time-out for the
// program's answer before it gives up on it.
constexpr int kAnswerMarginS = 30;
// How long a disconnect may take before the caller hears of it.
constexpr int kDisconnectWaitS = 30;
// Between a rotation's disconnect and its connect, as F1 has it.
constexpr int64_t kRenewPauseMs = 3000;

}  // namespace

// session_ is bound using line_, which works only because line_ is declared before session_.
SessionControl::SessionControl(App& app, std::shared_ptr<LedgerUse> ledger)
    : app_(app),
      line_(app.config.edition == Edition::Dynamic ? Line::Dynamic : Line::Static),
      session_(app.Session(line_)),
      ledger_(std::move(ledger)) {}

ControlStatus SessionControl::Status() {
  const LineStatus s = session_.Status();
  ControlStatus status;
  status.edition = line_ == Line::Dynamic ? "dynamic" : "static";
  status.state = LineStateName(s.state);
  // Falls back to the stored server when the session reports none; a protocol of zero falls back
  // to the stored protocol the same way.
  status.server = s.server.empty() ? TrimSpaces(app_.state.Server(line_).Get()) : s.server;
  status.city = s.city;
  status.protocol = ProtocolName(s.protocol ? s.protocol : app_.state.Protocol(line_).load());
  status.entry = s.entry;
  status.address = s.address;
  status.region = s.region;
  // connectedSince stays empty when connectedSinceMs is negative, and the report then shows "-".
  if (s.connectedSinceMs >= 0) status.connectedSince = IsoTime(s.connectedSince);
  status.rotations = s.rotations;
  status.lastRotationMs = s.lastRotationMs;
  return status;
}

RotationAnswer SessionControl::Rotate(int timeoutS) {
  return OnProgramThread(timeoutS, [this, timeoutS] { return Drive(Change::Rotate, timeoutS); });
}

RotationAnswer SessionControl::Connect(int timeoutS) {
  return OnProgramThread(timeoutS, [this, timeoutS] { return Drive(Change::Connect, timeoutS); });
}

RotationAnswer SessionControl::Disconnect() {
  return OnProgramThread(kDisconnectWaitS, [this] {
    // Disconnects unless the line is both idle and stopped already. Either way it answers with a
    // default RotationAnswer.
    if (session_.State() != LineState::Idle || !session_.Stopped()) rv::Disconnect(app_, line_);
    return RotationAnswer{};
  });
}

std::optional<std::vector<ServerRow>> SessionControl::Servers() {
  if (line_ != Line::Dynamic) return std::nullopt;
  Form& w = app_.DynamicWindow();
  // The second server list is read when it is visible, otherwise the first.
  const char* list = w.Visible(ctl::kServerList2) ? ctl::kServerList2 : ctl::kServerList1;
  std::vector<ServerRow> rows;
  for (const auto& cells : w.Rows(list)) {
    // A column past the end of a short row reads as an empty string instead of indexing out of
    // range.
    auto cell = [&cells](int column) {
      return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : std::string();
    };
    ServerRow row;
    row.name = cell(ctl::kColumnCity);
    row.status = cell(ctl::kColumnStatusText);
    // A status cell that trims to "0" marks the server as under maintenance.
    row.maintenance = TrimSpaces(cell(ctl::kColumnStatus)) == "0";
    row.address = cell(ctl::kColumnAddress);
    row.speed = cell(ctl::kColumnSpeed);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<AddressRow> SessionControl::Addresses() {
  std::vector<AddressRow> rows;
  for (const AddressRecord& r : session_.Addresses())
    rows.push_back(AddressRow{IsoTime(r.at), r.address, r.region, r.server, r.repeat});
  return rows;
}

std::optional<LedgerView> SessionControl::Ledger() {
  if (!ledger_) return std::nullopt;
  return LedgerView{ledger_->ledger().ReadRows(), ledger_->days(), app_.rt().LocalNow()};
}

std::optional<LedgerSummary> SessionControl::LedgerReport() {
  if (!ledger_) return std::nullopt;
  return ledger_->ledger().Summary(app_.rt().LocalNow(), ledger_->days());
}

std::optional<NewAddress> SessionControl::NewAddressOf(const AddressRecord& record) {
  if (record.repeat) return std::nullopt;
  NewAddress address;
  address.address = record.address;
  address.region = record.region;
  address.server = record.server;
  for (const AddressRecord& r : session_.Addresses())
    if (r.seq < record.seq && !r.repeat) address.previous = r.address;
  address.tookMs = record.tookMs;
  return address;
}

RotationAnswer SessionControl::OnProgramThread(int waitS, std::function<RotationAnswer()> work) {
  auto answer = std::make_shared<std::promise<RotationAnswer>>();
  std::future<RotationAnswer> future = answer->get_future();
  // The promise is shared, so the worker can still set it after this call has returned. A 504 here
  // only ends this wait.
  app_.rt().StartWorker([answer, work = std::move(work)] { answer->set_value(work()); });
  // Waits the caller's time plus a 30 s margin, so a 60 s time-out waits up to 90 s.
  if (future.wait_for(std::chrono::seconds(waitS + kAnswerMarginS)) != std::future_status::ready)
    return Refused(504, "the program did not answer in time");
  return future.get();
}

std::optional<RotationAnswer> SessionControl::Refusal(Change change) {
  Form& w = app_.Window(line_);
  // The checks run in order: a disconnect under way, then a missing account, then a missing server
  // (allowed while the list cycles). A connect is refused last when its button is disabled.
  if (session_.State() == LineState::Stopping) return Refused(409, "a disconnect is under way");
  if (w.Text(ctl::kUser).empty() || w.Text(ctl::kPassword).empty())
    return Refused(409, "no account typed: fill in the user name and the password first");
  const bool cycling = line_ == Line::Dynamic && w.Checked(ctl::kListCycling);
  const std::string server = line_ == Line::Static ? w.Text(ctl::kServer) : app_.state.dynamicServer.Get();
  if (server.empty() && !cycling) return Refused(409, "no server chosen");
  if (change == Change::Connect && !w.Enabled(ctl::kConnect))
    return Refused(409, "the line is connected or connecting already: rotate or disconnect first");
  return std::nullopt;
}

// The same steps as the user's: 启动连接; for a rotation F1 (dynamic), or
// 断 开 then 启动连接 (static), or the cycle moving on to its next row.
void SessionControl::Start(Change change) {
  App& app = app_;
  const Line line = line_;
  Form& w = app.Window(line);
  // A rotation on a dynamic line that the cycle owns, with cycling on, starts no worker. The cycle
  // is nudged on to its next row instead.
  if (change == Change::Rotate && line == Line::Dynamic && session_.Owner() == SupervisorRole::Cycle &&
      w.Checked(ctl::kListCycling)) {
    session_.VerifyCurrentRun();
    session_.Nudge();
    return;
  }
  session_.VerifyNextRun();
  // Whether the line is running is read here, before the worker starts. A rotation on an idle line
  // therefore becomes a plain connect.
  const bool running = session_.State() != LineState::Idle && !session_.Stopped();
  app.rt().StartWorker([&app, line, change, running] {
    if (line == Line::Dynamic) {
      if (change == Change::Rotate && running)
        DisconnectAndReconnect(app);
      else
        DynamicConnect(app);
      return;
    }
    if (change == Change::Rotate && running) {
      rv::Disconnect(app, line);
      // The phonebook tool's hang-up by name is not awaited: a connect at
      // once would be cut by it. F1 pauses as long between its two steps.
      PumpingWait(app.rt(), kRenewPauseMs);
    }
    StaticConnect(app);
  });
}

RotationAnswer SessionControl::Drive(Change change, int timeoutS) {
  Runtime& rt = app_.rt();
  // start is taken before the refusal checks, so tookMs counts from the moment the request arrived
  // here.
  const int64_t start = rt.NowMs();
  if (auto refusal = Refusal(change)) return *refusal;
  // These snapshots are taken before Start. The wait can then tell addresses and dials that belong
  // to this request from earlier ones.
  const std::string previous = session_.Status().address;
  const int64_t seen = session_.AddressCount();
  const uint64_t dialBefore = session_.CurrentDialId();
  Start(change);
  RotationAnswer answer = AwaitVerifiedAddress(start, start + int64_t{timeoutS} * 1000, seen, previous, dialBefore);
  // Only a successful rotation is counted; connects never are.
  if (answer.httpStatus == 200 && change == Change::Rotate) session_.CountRotation(answer.tookMs);
  return answer;
}

RotationAnswer SessionControl::AwaitVerifiedAddress(int64_t startMs, int64_t deadlineMs, int64_t seenAddresses,
                                                    const std::string& previous, uint64_t dialBefore) {
  Runtime& rt = app_.rt();
  int repeats = 0;
  const int64_t giveUps = ledger_ ? ledger_->GiveUps() : 0;
  // NewsSeq is read before the records. WaitForNews is therefore handed the sequence the records
  // were read under.
  for (uint64_t news = session_.NewsSeq();; news = session_.NewsSeq()) {
    const std::vector<AddressRecord> records = session_.Addresses();
    repeats = 0;
    // Only records past the snapshot count, and repeats are recounted from zero on each pass.
    for (size_t i = static_cast<size_t>(seenAddresses); i < records.size(); ++i) {
      const AddressRecord& r = records[i];
      if (r.repeat) {
        ++repeats;
        continue;
      }
      // A new address seen while the line is not Connected is skipped here and looked at again on
      // a later pass.
      if (session_.State() != LineState::Connected) continue;
      const LineStatus s = session_.Status();
      RotationAnswer answer;
      answer.address = r.address;
      answer.region = r.region;
      answer.server = r.server;
      answer.city = r.city;
      answer.previous = previous;
      // The times split the request. For example, start 0, dial began 3000, connected 8000 and
      // address 9500 give took 9500, verify 1500 and dial 5000, with hang-up as the remaining
      // 3000.
      answer.tookMs = r.atMs - startMs;
      answer.verifyMs = s.connectedSinceMs >= 0 ? r.atMs - s.connectedSinceMs : 0;
      answer.dialMs = s.connectedSinceMs >= 0 ? s.connectedSinceMs - session_.DialBeganMs() : 0;
      answer.hangupMs = answer.tookMs - answer.dialMs - answer.verifyMs;
      answer.repeatsRejected = repeats;
      return answer;
    }
    // Any rise in the ledger's give-up count during the wait ends it with 503.
    if (ledger_ && ledger_->GiveUps() != giveUps) {
      RotationAnswer gaveUp = Refused(503, "gave up after " + std::to_string(ledger_->giveUpAfter()) +
                                               " repeated addresses in a row: the provider's address pool seems "
                                               "used up; try again later (" +
                                               GiveUpText(ledger_->giveUpAfter()) + ")");
      gaveUp.repeatsRejected = repeats;
      return gaveUp;
    }
    // A failed dial counts only when it belongs to a dial started after the snapshot.
    if (session_.CurrentDialId() != dialBefore && session_.State() == LineState::Dialing &&
        session_.Dial() == DialProgress::Failed)
      return Refused(503, "the service failed the dial: " + TrimSpaces(app_.Window(line_).Text(ctl::kMessageLine)));
    // Likewise, a stop counts only when it comes after a newer dial, so an idle line from before
    // the request does not end the wait.
    if (session_.Stopped() && session_.State() == LineState::Idle && session_.CurrentDialId() != dialBefore)
      return Refused(409, "a disconnect ended the line before a new address was verified");
    const int64_t left = deadlineMs - rt.NowMs();
    if (left <= 0) break;
    // Each wait lasts at most 1 s, so the give-up, dial and disconnect checks run again even when
    // no news arrives.
    session_.WaitForNews(news, std::min<int64_t>(left, 1000));
  }
  RotationAnswer late = Refused(504, "no verified new address within the time-out");
  late.repeatsRejected = repeats;
  return late;
}

std::string StartScriptControl(App& app, std::shared_ptr<LedgerUse> ledger) {
  // On success this object is never deleted, because the interface and the listener keep using it.
  auto* line = new SessionControl(app, ledger);
  ControlStart start = StartControlInterface(app, *line);
  if (!start.control) {
    delete line;
    return start.notice;
  }
  ControlInterface* control = start.control.release();
  // Every record goes into the ledger first. Only non-repeat ones reach the interface as a new
  // address.
  app.Session(line->line()).SetAddressListener([line, control, ledger](const AddressRecord& record) {
    if (ledger) ledger->Record(line->line(), record);
    if (std::optional<NewAddress> address = line->NewAddressOf(record)) control->OnVerifiedAddress(*address);
  });
  return start.notice;
}

}  // namespace rv
