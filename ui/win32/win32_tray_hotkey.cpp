// A main window's icon in the notification area and its system-wide hot
// keys: the shell's tray messages become the window's tray events, WM_HOTKEY
// the click of the control the key was registered for.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/wide.h"
#include "ui/win32/tray_message.h"
#include "ui/win32/win32_view.h"

namespace rv::win32 {

namespace {

uint32_t LittleEndian(std::string_view bytes, size_t at, size_t size) {
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// The first image of an ICO file, drawn at `size` pixels; nullptr when the
// file is not a well-formed icon.
Icon IconFromIcoFile(std::string_view ico, int size) {
  constexpr size_t kDirectory = 6, kEntry = 16;
  if (ico.size() < kDirectory + kEntry) return {};
  if (LittleEndian(ico, 0, 2) != 0 || LittleEndian(ico, 2, 2) != 1 || LittleEndian(ico, 4, 2) == 0) return {};
  const uint32_t length = LittleEndian(ico, kDirectory + 8, 4);
  const uint32_t offset = LittleEndian(ico, kDirectory + 12, 4);
  if (offset > ico.size() || length == 0 || length > ico.size() - offset) return {};
  auto* image = reinterpret_cast<PBYTE>(const_cast<char*>(ico.data() + offset));
  return Icon(CreateIconFromResourceEx(image, length, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR));
}

bool NotifyTray(const FormWindow& fw, DWORD what) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = fw.hwnd.get();
  nid.uID = kTrayIconId;
  if (what != NIM_DELETE) {
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = fw.trayIcon ? fw.trayIcon.get() : LoadIconW(nullptr, IDI_APPLICATION);
    const size_t n = std::min(fw.trayTip.size(), std::size(nid.szTip) - 1);
    std::memcpy(nid.szTip, fw.trayTip.data(), n * sizeof(wchar_t));
  }
  return Shell_NotifyIconW(what, &nid) != FALSE;
}

// The mouse or key message the shell reports over the icon, as a tray event
// kind; 0 for the ones the window takes no notice of.
int TrayEventKind(LPARAM lp) {
  switch (static_cast<UINT>(lp)) {
    case WM_LBUTTONUP: return kTrayLeftUp;
    case WM_LBUTTONDBLCLK: return kTrayDoubleClick;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: return kTrayMenuKey;
    default: return 0;
  }
}

}  // namespace

bool Win32View::SetTrayIcon(Form& form, std::string_view icon, const std::string& tip) {
  bool shown = false;
  RunOnUi([&] {
    FormWindow* fw = Find(form);
    if (!fw || !fw->hwnd) return;
    if (!fw->trayIcon) {
      const int size = GetSystemMetrics(SM_CXSMICON);
      fw->trayIcon = IconFromIcoFile(icon, size > 0 ? size : 16);
    }
    fw->trayTip = Wide(tip);
    // Modify the icon that is there; add it when there is none, or when the
    // shell has lost it (restarted since).
    shown = (fw->trayShown && NotifyTray(*fw, NIM_MODIFY)) || NotifyTray(*fw, NIM_ADD);
    fw->trayShown = shown;
  });
  return shown;
}

void Win32View::RemoveTrayIcon(Form& form) {
  RunOnUi([&] {
    FormWindow* fw = Find(form);
    if (!fw || !fw->trayShown) return;
    NotifyTray(*fw, NIM_DELETE);
    fw->trayShown = false;
  });
}

bool Win32View::RegisterHotkey(Form& form, int id, uint32_t modifiers, uint32_t key) {
  bool registered = false;
  RunOnUi([&] {
    FormWindow* fw = Find(form);
    if (!fw || !fw->hwnd) return;
    registered = RegisterHotKey(fw->hwnd.get(), id, modifiers, key) != FALSE;
    if (registered) fw->hotkeys.push_back(id);
  });
  return registered;
}

void Win32View::UnregisterHotkey(Form& form, int id) {
  RunOnUi([&] {
    FormWindow* fw = Find(form);
    if (!fw) return;
    auto it = std::find(fw->hotkeys.begin(), fw->hotkeys.end(), id);
    if (it == fw->hotkeys.end()) return;
    UnregisterHotKey(fw->hwnd.get(), id);
    fw->hotkeys.erase(it);
  });
}

bool Win32View::HandleTrayOrHotkey(FormWindow& fw, UINT msg, WPARAM wp, LPARAM lp) {
  static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  if (msg == kTrayMessage) {
    if (wp == kTrayIconId)
      if (int kind = TrayEventKind(lp)) forms_.UserTray(*fw.form, kind);
    return true;
  }
  if (msg == WM_HOTKEY) {
    const int id = static_cast<int>(wp);
    if (std::find(fw.hotkeys.begin(), fw.hotkeys.end(), id) != fw.hotkeys.end()) forms_.UserHotkey(*fw.form, id);
    return true;
  }
  // A restarted shell has forgotten every icon: put this window's back.
  if (taskbarCreated && msg == taskbarCreated && fw.trayShown) {
    fw.trayShown = NotifyTray(fw, NIM_ADD);
    return true;
  }
  return false;
}

void Win32View::ReleaseTrayAndHotkeys(FormWindow& fw) {
  if (fw.trayShown) NotifyTray(fw, NIM_DELETE);
  fw.trayShown = false;
  fw.trayIcon.reset();
  for (int id : fw.hotkeys) UnregisterHotKey(fw.hwnd.get(), id);
  fw.hotkeys.clear();
}

}  // namespace rv::win32
