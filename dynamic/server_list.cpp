/*
 * Fills the dynamic window's first server list from the provider's download, or from a file beside
 * the program when that fails. A second list holds the rows whose city contains the search text.
 * Load and Search each take a generation number under the mutex when they start. Each publishes
 * its rows only if no later call of its kind has begun, so an overtaken one drops its result.
 * WireServerList makes one shared ServerList for the refresh button, the search controls, the row
 * events and the serverListStart hook.
 */
#include "dynamic/server_list.h"

#include "dynamic/server_columns.h"

#include <memory>

#include "core/control_text.h"
#include "core/controls.h"
#include "core/notice_box.h"
#include "dynamic/server_columns.h"
#include "dynamic/server_list_text.h"
#include "iplookup/http_client.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace rv {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Same indices as ctl::kColumnAddress and ctl::kColumnStatus; RowSelected reads the chosen row's
// cells through them.
constexpr int kAddressColumn = 3;
constexpr int kStatusColumn = 2;
constexpr const char* kMissingListNotice =
    "您的本地缺少服务器地址rovantalist.ini文件，请联系软件上的客服索要最新的服务器地址rovantalist.ini文件并且放到本软件同目录下！";
constexpr const char* kMaintenanceNotice = "此城市 维护中 ，有99.8%可能连接不上，请先换用其它城市再使用，谢谢谅解！";
constexpr const char* kMaintenanceTitle = "请换城市";

// A file beside the program, GBK on disk, as the program's text.
std::string LocalListText(App& app, const char* name) {
  FilesApi* files = app.platform.files;
  if (!files) return {};
  return GbkBytesToUtf8(files->ReadWhole(files->ProgramDir() + "\\" + name, kMaxListFileBytes));
}

}  // namespace

// The download is UTF-8; a body without the text "name" (an error page) is no list.
std::string ServerList::ListText() {
  std::string text = PageTextFromUtf8(FetchUrl(app_, app_.config.provider.serverList, kServerListTimeoutSeconds));
  // A failed download or an error page falls back to the file beside the program. If that is
  // missing too, the text is empty and Load shows the missing-file notice.
  if (!text.empty() && text.find("name") != std::string::npos) return text;
  return LocalListText(app_, kServerListFile);
}

// The speed page is in the local code page; any non-empty body is taken.
std::string ServerList::SpeedText() {
  std::string text = PageTextFromGbk(FetchUrl(app_, app_.config.provider.speedList, kSpeedListTimeoutSeconds));
  if (!text.empty()) return text;
  return LocalListText(app_, kSpeedListFile);
}

template <typename F>
uint64_t ServerList::Begin(uint64_t& latest, F&& reset) {
  // The reset and the counter's increment share one lock, so a newer call's reset cannot
  // interleave with an older call's publish.
  std::lock_guard<std::mutex> lock(mutex_);
  reset();
  return ++latest;
}

template <typename F>
bool ServerList::Finish(uint64_t ticket, const uint64_t& latest, F&& publish) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A call overtaken by a later Begin on the same counter publishes nothing and gets false.
  if (ticket != latest) return false;
  publish();
  return true;
}

void ServerList::Load() {
  Form* window = app_.forms.Find(ctl::kDynamicWindow);
  if (!window) return;
  // Counted from before the rows are cleared until this load has ended.
  struct Underway {
    // ServerCycle waits while state.serverListLoads is above zero. The count is raised before the
    // rows are cleared, and the destructor lowers it on every return path.
    std::atomic<int32_t>& loads;
    explicit Underway(std::atomic<int32_t>& n) : loads(n) { ++loads; }
    ~Underway() { --loads; }
  } underway(app_.state.serverListLoads);
  const uint64_t ticket = Begin(loads_, [&] {
    app_.state.serverCount = 0;
    window->ClearRows(ctl::kServerList1);
  });
  const std::string text = ListText();
  if (text.empty()) {
    if (Finish(ticket, loads_, [] {})) NoticeBox(app_, kMissingListNotice);
    return;
  }
  std::vector<ServerEntry> entries = ParseServerList(text);
  // No rows, no speed list: it is fetched for the first row only.
  if (!entries.empty()) {
    const SpeedIndex speeds(SpeedText());
    for (ServerEntry& e : entries)
      if (const std::string* speed = speeds.Find(e.name)) e.speed = *speed;
  }
  Rows rows;
  rows.reserve(entries.size());
  for (const ServerEntry& e : entries) rows.push_back(ServerRow(e));
  Finish(ticket, loads_, [&] {
    app_.state.serverCount = static_cast<int32_t>(rows.size());
    window->SetRows(ctl::kServerList1, std::move(rows));
  });
}

void ServerList::Search() {
  Form* window = app_.forms.Find(ctl::kDynamicWindow);
  if (!window) return;
  const uint64_t ticket = Begin(searches_, [&] { app_.state.searchMatchCount = 0; });
  const std::string typed = window->Text(ctl::kSearchInput);
  Rows matches;
  if (!typed.empty()) {
    const std::string needle = TrimSpaces(typed);
    // Column 0 is the city, so a row matches when its city contains the trimmed search text.
    for (auto& row : window->Rows(ctl::kServerList1))
      if (!row.empty() && row[0].find(needle) != std::string::npos) matches.push_back(std::move(row));
  }
  Finish(ticket, searches_, [&] {
    if (!typed.empty()) {
      app_.state.searchMatchCount = static_cast<int32_t>(matches.size());
      window->SetRows(ctl::kServerList2, std::move(matches));
    }
    // Emptied, the search box shows the full list again; list 2 keeps its rows.
    window->SetVisible(ctl::kServerList2, !typed.empty());
  });
}

void ServerList::RowSelected(Form& window) {
  const char* list = window.Visible(ctl::kServerList2) ? ctl::kServerList2 : ctl::kServerList1;
  const int row = window.CurrentRow(list);
  app_.state.dynamicServer.Set(window.Cell(list, row, kAddressColumn));
  // The session names the chosen city beside the server it dials.
  LineSession& session = app_.Session(Line::Dynamic);
  const LineStatus status = session.Status();
  session.SetLink(status.entry, status.server, window.Cell(list, row, ctl::kColumnCity), status.protocol);
  if (UnderMaintenance(window.Cell(list, row, kStatusColumn)))
    NoticeBox(app_, kMaintenanceNotice, std::nullopt, std::string(kMaintenanceTitle));
}

void ServerList::RowDoubleClicked(Form& window) {
  if (!window.Enabled(ctl::kConnect)) return;
  if (auto& connect = app_.hooks.dynamicConnect) connect(app_);
}

void WireServerList(App& app) {
  // One ServerList serves every handler and worker, so their counters and mutex are shared. Each
  // lambda holds the shared pointer, which keeps the list alive.
  auto list = std::make_shared<ServerList>(app);
  auto startLoad = [list](App& a) { a.StartWorker([list] { list->Load(); }); };
  app.hooks.serverListStart = startLoad;
  const char* window = ctl::kDynamicWindow;
  app.forms.On(window, ctl::kRefreshServerList, kEvClick, [&app, startLoad](const EventArgs&) { startLoad(app); });
  app.forms.On(window, ctl::kSearch, kEvClick,
               [&app, list](const EventArgs&) { app.StartWorker([list] { list->Search(); }); });
  // Typing runs Search directly in the handler, while the search button runs it on a worker.
  app.forms.On(window, ctl::kSearchInput, kEvContentChanged, [list](const EventArgs&) { list->Search(); });
  for (const char* rows : {ctl::kServerList1, ctl::kServerList2}) {
    app.forms.On(window, rows, kEvRowChanged, [list](const EventArgs& e) { list->RowSelected(*e.form); });
    app.forms.On(window, rows, kEvRowDoubleClicked, [list](const EventArgs& e) { list->RowDoubleClicked(*e.form); });
  }
}

}  // namespace rv
