/*
 * Finds the machine's public address and region by asking page A through its iframe, then service
 * B, and reports the result in the message line and results log of the window the variant names.
 * StartPublicIpQuery runs QueryPublicIp on a worker. When that worker has a binding, the query
 * checks whether the binding may still act before writing, and records the address in the
 * binding's session. After a dynamic connect, the duplicate-IP hook can claim the address in place
 * of the normal report.
 */
#include "iplookup/public_ip_query.h"

#include "core/app.h"
#include "core/controls.h"
#include "core/message_line.h"
#include "iplookup/http_client.h"

namespace rv {

namespace {

using ctl::kMessageLine;
using ctl::kResultsLog;

// Together these request timeouts come to at most five seconds.
constexpr int kPageATimeoutSeconds = 2;
constexpr int kFrameTimeoutSeconds = 1;
constexpr int kServiceBTimeoutSeconds = 2;

const char* WindowOf(IpQueryVariant variant) {
  return variant == IpQueryVariant::Static ? ctl::kStaticWindow : ctl::kDynamicWindow;
}

const char* FailureText(IpQueryVariant variant) {
  switch (variant) {
    case IpQueryVariant::Static: return "当前ip查询失败，断开换个ip再试！";
    case IpQueryVariant::DynamicAfterConnect: return "已连接成功，请百度一下ip查询当前ip值";
    case IpQueryVariant::DynamicOnRequest: return "软件查询不到，请百度一下ip查询！";
  }
  return "";
}

// Page A holds an iframe whose page says the address and the region.
PublicIp AskPageA(App& app) {
  const std::string page = FetchUrl(app, app.config.ipEchoPageA, kPageATimeoutSeconds);
  // An empty or non-HTTP frame URL is refused by FetchUrl, so a failed page A costs no second
  // request.
  return PublicIpOfPageAFrame(FetchUrl(app, FrameUrlOfPageA(page), kFrameTimeoutSeconds));
}

PublicIp AskServiceB(App& app) {
  return PublicIpOfServiceB(FetchUrl(app, app.config.ipEchoServiceB, kServiceBTimeoutSeconds));
}

}  // namespace

void ShowAndLog(Form& window, const std::string& text, const std::string& after) {
  window.SetTextAndAppend(kMessageLine, text, kResultsLog, "\r\n" + text + after);
}

PublicIp LookUpPublicIp(App& app) {
  PublicIp ip = AskPageA(app);
  // Service B is asked only when A found no address, and its answer replaces A's whole.
  if (ip.address.empty()) ip = AskServiceB(app);
  return ip;
}

void QueryPublicIp(App& app, IpQueryVariant variant) {
  if (variant == IpQueryVariant::DynamicAfterConnect && app.state.dynamicStop.load() == 1) return;
  Form* window = app.forms.Find(WindowOf(variant));
  if (!window) return;
  // A query started for a line's connection answers for the ticket it was
  // started with: once that has ended (a disconnect, a later connect,
  // another supervisor) it writes and starts nothing.
  WorkerBinding* binding = CurrentBinding();
  LineSession* session = binding ? &binding->session() : nullptr;
  // Without a binding there is no session, and the query is never treated as stale.
  auto stale = [&] { return session && !WorkerMayAct(); };
  const PublicIp ip = LookUpPublicIp(app);
  // Checked after the lookup, because the line may have ended during the fetches.
  if (stale()) return;
  if (ip.address.empty()) ShowAndLog(*window, FailureText(variant), "");
  window->SetTextColor(kMessageLine, RandomMessageColor(app));
  if (variant == IpQueryVariant::DynamicAfterConnect) {
    // The duplicate filter logs its own line and reconnects instead.
    if (auto& filter = app.hooks.duplicateIpFilter; filter && filter(app, ip.address)) {
      if (session) session->RecordAddress(ip.address, ip.region, true);
      return;
    }
  }
  // Checked once more just before the final write.
  if (stale()) return;
  ShowAndLog(*window, "当前IP：" + ip.address + "，地区：" + ip.region, "\r\n");
  // Only a found address is recorded.
  if (session && !ip.address.empty()) session->RecordAddress(ip.address, ip.region, false);
}

void StartPublicIpQuery(App& app, IpQueryVariant variant) {
  // The worker captures app by reference, so app must outlive it.
  app.StartWorker([&app, variant] { QueryPublicIp(app, variant); });
}

void WireIpLookup(App& app) {
  app.forms.On(ctl::kStaticWindow, ctl::kQueryIp, kEvClick,
               [&app](const EventArgs&) { StartPublicIpQuery(app, IpQueryVariant::Static); });
  app.forms.On(ctl::kDynamicWindow, ctl::kQueryIp, kEvClick,
               [&app](const EventArgs&) { StartPublicIpQuery(app, IpQueryVariant::DynamicOnRequest); });
}

}  // namespace rv
