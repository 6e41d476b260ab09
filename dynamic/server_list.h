#pragma once
// The city-server list of DynamicLineWindow: loading it into the full list
// (超级列表框_线路超级列表1), the search into the result list
// (超级列表框_线路超级列表2) that covers it while shown, and what selecting or
// double-clicking a row does.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/app.h"

namespace rv {

inline constexpr const char* kServerListFile = "rovantalist.ini";
inline constexpr const char* kSpeedListFile = "rvspeed.ini";
inline constexpr int kServerListTimeoutSeconds = 3;
inline constexpr int kSpeedListTimeoutSeconds = 2;
// The local lists are read up to this size, as much as a download may bring.
inline constexpr size_t kMaxListFileBytes = 8u << 20;

class ServerList {
 public:
  explicit ServerList(App& app) : app_(app) {}
  ServerList(const ServerList&) = delete;
  ServerList& operator=(const ServerList&) = delete;

  // ServerListLoader, on a worker: the provider's list (or rovantalist.ini
  // when the download brings no list) with the speeds of the speed list (or
  // rvspeed.ini), fetched at most once per load. The rows appear together
  // once the load has them all. A load started while another one runs
  // supersedes it: the older one writes nothing more, so the rows of two
  // loads never mix and the newest load's rows are the ones shown.
  void Load();
  // ServerSearch: the rows of the full list whose city name contains the
  // typed text (spaces around it aside) into the result list, which is shown;
  // an empty search box hides it again. A newer search supersedes an older
  // one still running, as loads do.
  void Search();
  // A row of either list selected (on the UI thread): its server becomes the
  // dynamic line's server; a server under maintenance brings a notice.
  void RowSelected(Form& window);
  // A row double-clicked: the dynamic connect, unless 按钮_连接 is disabled.
  void RowDoubleClicked(Form& window);

 private:
  std::string ListText();
  std::string SpeedText();
  // A load or a search starts: `reset` runs and a ticket is handed out that
  // supersedes every earlier one of its kind.
  template <typename F>
  uint64_t Begin(uint64_t& latest, F&& reset);
  // It ends: `publish` runs unless a newer one has started since; false then.
  template <typename F>
  bool Finish(uint64_t ticket, const uint64_t& latest, F&& publish);

  App& app_;
  std::mutex mutex_;  // orders the start and the end of loads and searches
  uint64_t loads_ = 0;
  uint64_t searches_ = 0;
};

// Plugs the list's buttons, search box and rows into DynamicLineWindow and
// the first load into the window's creation.
void WireServerList(App& app);

}  // namespace rv
