/*
 * Builds the Windows platform: a single heap block holds one instance of each backend, and the
 * constructor points every field of platform_ at its instance, so the table stays valid for as
 * long as this object lives.
 */
#include "platform/win32/win32_platform.h"

#include "platform/win32/browser_store_win32.h"
#include "platform/win32/dialogs_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/module_api_win32.h"
#include "platform/win32/http_winhttp.h"
#include "platform/win32/midi_win32.h"
#include "platform/win32/net_connections_win32.h"
#include "platform/win32/process_win32.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/ras_win32.h"
#include "platform/win32/runtime_win32.h"
#include "platform/win32/shell_win32.h"

namespace rv::win32 {

// Members are built in this order and destroyed in reverse, so the runtime outlives every other
// backend here.
struct Win32Platform::Backends {
  RuntimeWin32 runtime;
  DialogsWin32 dialogs;
  RasWin32 ras;
  ProcessWin32 process;
  ShellWin32 shell;
  HttpWin32 http;
  NetConnectionsWin32 netConnections;
  BrowserStoreWin32 browserStore;
  MidiWin32 midi;
  FilesWin32 files;
  ProfileWin32 profile;
  ModuleApiWin32 modules;
};

Win32Platform::Win32Platform() : backends_(std::make_unique<Backends>()) {
  platform_.runtime = &backends_->runtime;
  platform_.dialogs = &backends_->dialogs;
  platform_.ras = &backends_->ras;
  platform_.process = &backends_->process;
  platform_.shell = &backends_->shell;
  platform_.http = &backends_->http;
  platform_.netConnections = &backends_->netConnections;
  platform_.browserStore = &backends_->browserStore;
  platform_.midi = &backends_->midi;
  platform_.files = &backends_->files;
  platform_.profile = &backends_->profile;
  platform_.modules = &backends_->modules;
}

// Defined here, where Backends is a complete type, so that the unique_ptr can destroy it.
Win32Platform::~Win32Platform() = default;

}  // namespace rv::win32
