// netprobe: runs the program's network-environment operations with the real
// Windows backends, for the end-to-end tests under Wine. One command per run;
// results are "key=value" lines in UTF-8 on standard output.
//
//   netprobe status NAME...        status=NAME=CODE per name
//   netprobe wmi PROPERTY WQL      ran=yes|no, then value=N per object
//   netprobe cut | restore         message=the static window's final message line
//   netprobe folders               cookies=, cache=, history=, windows=
//   netprobe cache-add URL KIND    adds a URL cache entry; KIND cookie or page
//   netprobe cache-list            entry=TYPE-HEX URL per URL cache entry
//   netprobe clear                 runs the browser cleanup, then "cleared"
//   netprobe link junction|symlink LINK TARGET
//                                  makes LINK a junction or a directory symbolic
//                                  link to TARGET, then "linked=yes|no"
//   netprobe attributes PATH       attributes=HEX, the file attributes of PATH
//   netprobe sandbox-clear ROOT    the browser cleanup on the sandbox's stores
//                                  under ROOT, then "cleared"
//   netprobe ras-notice            the service's disconnection notice: registered=
//                                  CODE, monitor=notice|polling (what the link
//                                  monitor makes of it), then quiet= and set=
//                                  (woken|timed-out): a 200 ms wait on the event
//                                  untouched, and one after setting it
//   netprobe ras-notice-relay      the relay of the registration for every
//                                  connection, on a stand-in for the service
//                                  that keeps the event it is given: asks=N
//                                  (how often the service was asked), then
//                                  which waiting events a notice woke
#include <windows.h>
#include <wininet.h>
#include <winioctl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/app.h"
#include "netenv/adapter_toolkit.h"
#include "netenv/local_network.h"
#include "netenv/netenv.h"
#include "platform/browser_store.h"
#include "platform/folder_browser_store.h"
#include "platform/net_connections.h"
#include "platform/win32/ras_win32.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "supervision/disconnection_notice.h"

namespace {

void Print(const std::string& key, const std::string& value) {
  std::string line = key + "=" + value + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// The stand-in service: refuses while `refuse` is set, else keeps the event.
struct StandInService {
  static inline int asks = 0;
  static inline bool refuse = false;
  static inline HANDLE event = nullptr;
  static uint32_t Register(void*, void* e, uint32_t) {
    ++asks;
    if (refuse) return 632;
    event = static_cast<HANDLE>(e);
    return 0;
  }
};

// Which of the events a notice from the stand-in service wakes, as "a,b".
std::string Woken(rv::Runtime& rt, const std::vector<std::pair<std::string, rv::WakeEvent*>>& events) {
  SetEvent(StandInService::event);
  std::string woken;
  for (auto& [name, event] : events)
    if (rt.PauseOrWake(*event, 1000)) woken += (woken.empty() ? "" : ",") + name;
  return woken.empty() ? "none" : woken;
}

void ProbeNoticeRelay(rv::Runtime& rt) {
  rv::win32::RasWin32 ras(&StandInService::Register);
  auto a = rt.NewWakeEvent(), b = rt.NewWakeEvent(), c = rt.NewWakeEvent();
  StandInService::refuse = true;
  Print("refused", std::to_string(ras.NotifyDisconnection(rv::kAllConnections, *a)));
  StandInService::refuse = false;
  Print("a", std::to_string(ras.NotifyDisconnection(rv::kAllConnections, *a)));
  Print("b", std::to_string(ras.NotifyDisconnection(rv::kAllConnections, *b)));
  Print("notice", Woken(rt, {{"a", a.get()}, {"b", b.get()}}));
  ras.CancelDisconnectionNotice(*a);
  Print("after-a-withdrawn", Woken(rt, {{"a", a.get()}, {"b", b.get()}}));
  ras.CancelDisconnectionNotice(*b);
  Print("c", std::to_string(ras.NotifyDisconnection(rv::kAllConnections, *c)));
  Print("after-b-withdrawn", Woken(rt, {{"a", a.get()}, {"b", b.get()}, {"c", c.get()}}));
  ras.CancelDisconnectionNotice(*c);
  Print("asks", std::to_string(StandInService::asks));
}

// Stores an empty entry under `url`, as the web components do for a page
// or a cookie they keep.
bool AddCacheEntry(const std::string& url, bool cookie) {
  char file[MAX_PATH] = {};
  if (!CreateUrlCacheEntryA(url.c_str(), 0, "txt", file, 0)) return false;
  HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  WriteFile(h, "x", 1, &wrote, nullptr);
  CloseHandle(h);
  FILETIME never = {};
  DWORD type = NORMAL_CACHE_ENTRY | (cookie ? COOKIE_CACHE_ENTRY : 0);
  return CommitUrlCacheEntryA(url.c_str(), file, never, never, type, nullptr, 0, nullptr, nullptr) != FALSE;
}

// A junction (mount point) at `link`, an empty folder made for it, to the
// folder `target`: the reparse data the file system keeps for one.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target, print = target;
  const size_t nameBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  struct Header {
    DWORD tag;
    WORD dataLength, reserved;
    WORD substituteOffset, substituteLength, printOffset, printLength;
  };
  std::vector<char> buffer(sizeof(Header) + nameBytes, 0);
  auto* h = reinterpret_cast<Header*>(buffer.data());
  h->tag = IO_REPARSE_TAG_MOUNT_POINT;
  h->dataLength = static_cast<WORD>(buffer.size() - 8);
  h->substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  h->printOffset = static_cast<WORD>(h->substituteLength + sizeof(wchar_t));
  h->printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
  auto* names = reinterpret_cast<wchar_t*>(buffer.data() + sizeof(Header));
  std::copy(substitute.begin(), substitute.end(), names);
  std::copy(print.begin(), print.end(), names + substitute.size() + 1);
  HANDLE dir = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  const bool ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  nullptr, 0, &got, nullptr) != FALSE;
  CloseHandle(dir);
  return ok;
}

bool MakeLink(const std::string& kind, const std::string& link, const std::string& target) {
  const std::wstring l = rv::win32::Wide(link), t = rv::win32::Wide(target);
  if (kind == "junction") return MakeJunction(l, t);
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  return CreateSymbolicLinkW(l.c_str(), t.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged) != FALSE;
}

// Runs one WQL query through the backend as the toolkit does and prints
// the integer property of every object.
void PrintWmiIntegers(rv::NetConnectionsApi& net, const std::string& property, const std::string& wql) {
  net.ComInitialize(true);
  net.ComInitializeSecurity();
  const bool ran = net.WmiConnect("root\\cimv2") && net.WmiExecQuery(wql);
  Print("ran", ran ? "yes" : "no");
  int32_t value = 0;
  while (ran && net.WmiNextInteger(property, &value)) Print("value", std::to_string(value));
  net.WmiRelease();
  net.ComUninitialize();
}

int Run(rv::App& app, const std::vector<std::string>& args) {
  rv::BrowserStoreApi& store = *app.platform.browserStore;
  const std::string& command = args[0];
  if (command == "status") {
    for (size_t i = 1; i < args.size(); ++i)
      Print("status", args[i] + "=" + std::to_string(app.state.adapters->GetConnectionStatus(args[i])));
  } else if (command == "cut" || command == "restore") {
    app.forms.Load("StaticLineWindow");
    if (command == "cut")
      rv::CutLocalNetwork(app);
    else
      rv::RestoreLocalNetwork(app);
    Print("message", app.StaticWindow().Text(rv::ctl::kMessageLine));
  } else if (command == "wmi" && args.size() == 3) {
    PrintWmiIntegers(*app.platform.netConnections, args[1], args[2]);
  } else if (command == "folders") {
    Print("cookies", store.SpecialFolder(rv::BrowserFolder::Cookies));
    Print("cache", store.SpecialFolder(rv::BrowserFolder::InternetCache));
    Print("history", store.SpecialFolder(rv::BrowserFolder::History));
    Print("windows", store.WindowsDirectory());
  } else if (command == "cache-add" && args.size() == 3) {
    Print("added", AddCacheEntry(args[1], args[2] == "cookie") ? "yes" : "no");
  } else if (command == "cache-list") {
    for (const rv::UrlCacheEntry& e : store.UrlCacheEntries()) {
      char type[16];
      std::snprintf(type, sizeof type, "%08lx", static_cast<unsigned long>(e.type));
      Print("entry", std::string(type) + " " + e.sourceUrl);
    }
  } else if (command == "clear") {
    rv::ClearBrowserTraces(app);
    Print("cleared", "yes");
  } else if (command == "link" && args.size() == 4) {
    Print("linked", MakeLink(args[1], args[2], args[3]) ? "yes" : "no");
  } else if (command == "attributes" && args.size() == 2) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", GetFileAttributesW(rv::win32::Wide(args[1]).c_str()));
    Print("attributes", hex);
  } else if (command == "sandbox-clear" && args.size() == 2) {
    rv::FolderBrowserStore sandboxStore(args[1]);
    app.platform.browserStore = &sandboxStore;
    rv::ClearBrowserTraces(app);
    app.platform.browserStore = &store;
    Print("cleared", "yes");
  } else if (command == "ras-notice") {
    rv::Runtime& rt = *app.platform.runtime;
    auto event = rt.NewWakeEvent();
    if (!event) return 1;
    const uint32_t code = app.platform.ras->NotifyDisconnection(rv::kAllConnections, *event);
    Print("registered", std::to_string(code));
    {
      rv::DisconnectionNotice notice(app, app.Session(rv::Line::Static));
      Print("monitor", notice.registered() ? "notice" : "polling");
    }
    Print("quiet", rt.PauseOrWake(*event, 200) ? "woken" : "timed-out");
    event->Set();
    Print("set", rt.PauseOrWake(*event, 5000) ? "woken" : "timed-out");
    if (code == 0) app.platform.ras->CancelDisconnectionNotice(*event);
  } else if (command == "ras-notice-relay") {
    ProbeNoticeRelay(*app.platform.runtime);
  } else {
    std::fprintf(stderr, "unknown command\n");
    return 2;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 2) {
    std::fprintf(stderr, "usage: netprobe COMMAND [ARGS]\n");
    return 2;
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(rv::win32::Utf8(argv[i]));

  rv::win32::Win32Platform backends;
  rv::App app;
  app.platform = backends.platform();
  return Run(app, args);
}
