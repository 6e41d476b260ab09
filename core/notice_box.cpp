/*
 * Shows a modal notice through the platform dialog API, filling in the title, style and owner when
 * the caller gives none, and returns the dialog's result less one.
 */
#include "core/notice_box.h"

namespace rv {

int NoticeBox(App& app, const std::string& text, std::optional<uint32_t> style,
              std::optional<std::string> title, std::optional<WindowHandle> owner) {
  DialogApi& dialogs = *app.platform.dialogs;
  WindowHandle ownerHandle = 0;
  if (owner) {
    ownerHandle = *owner;
  } else {
    // Without an owner, the first visible top-level window of this process is used; if no window
    // qualifies, the handle stays 0.
    const uint32_t self = dialogs.CurrentProcessId();
    for (const WindowInfo& w : dialogs.EnumTopLevelWindows()) {
      if (w.processId == self && w.visible) {
        ownerHandle = w.handle;
        break;
      }
    }
  }
  int result = dialogs.ShowMessageBox(ownerHandle, text, title.value_or("友情提醒"),
                                      style.value_or(kMbOk | kMbIconInformation));
  return result - 1;
}

}  // namespace rv
