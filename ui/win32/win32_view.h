#pragma once
// The real windows: every loaded Form becomes a top-level window with one
// HWND per control of its table. Model changes arrive on any thread and are
// pulled onto the UI thread; user input goes back through Forms::User*.
#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/forms.h"
#include "ui/win32/form_window.h"

namespace rv::win32 {

// Lets other Win32 pieces (tray icon, hotkey) see a main window's messages
// first; returns true when it handled the message and set *result.
using MessageHook = std::function<bool(Form& form, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                       LRESULT* result)>;

class Win32View final : public FormView, public FormObserver {
 public:
  // Construct on the UI thread.
  Win32View(Forms& forms, HINSTANCE instance);
  ~Win32View() override;
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  // FormView
  void WindowLoaded(Form& form, Form* owner, bool modal) override;
  void WindowDestroyed(Form& form) override;
  void RunModal(Forms& forms, Form& form) override;
  void PopupMenu(Form& form, const std::string& menu) override;
  bool SetTrayIcon(Form& form, std::string_view icon, const std::string& tip) override;
  void RemoveTrayIcon(Form& form) override;
  bool RegisterHotkey(Form& form, int id, uint32_t modifiers, uint32_t key) override;
  void UnregisterHotkey(Form& form, int id) override;

  // FormObserver: any thread.
  void OnChange(Form& form, int control, Change change) override;

  HWND WindowOf(const Form& form) const;
  void AddMessageHook(MessageHook hook) { hooks_.push_back(std::move(hook)); }

 private:
  // win32_view.cpp: threads, loading and destroying windows.
  bool OnUiThread() const { return GetCurrentThreadId() == uiThread_; }
  void RunOnUi(const std::function<void()>& action);
  static LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void CreateFormWindow(Form& form, Form* owner, bool modal);
  void MarkDirty(Form& form, int control, uint32_t bits);
  void SyncPending();
  FormWindow* Find(const Form& form) const;
  static HBRUSH BrushOf(FormWindow& fw, COLORREF color);
  // win32_controls.cpp: the child windows of a form window.
  void CreateControls(FormWindow& fw);
  // win32_sync.cpp: model to view.
  void Sync(FormWindow& fw, int control, uint32_t changes);
  void SyncWindow(FormWindow& fw, uint32_t changes);
  void SyncControl(FormWindow& fw, int index, uint32_t changes);
  void SyncText(FormWindow& fw, int index);
  void SyncRows(FormWindow& fw, int index, const ControlState& s);
  void SyncTip(FormWindow& fw, int index, const std::string& tip);
  void SyncWindowTip(FormWindow& fw);
  void PlaceControl(FormWindow& fw, int index);
  void PlaceChildrenOf(FormWindow& fw, const char* group);
  // win32_input.cpp: view to model.
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK ControlSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                          UINT_PTR id, DWORD_PTR ref);
  LRESULT HandleFormMessage(FormWindow& fw, UINT msg, WPARAM wp, LPARAM lp);
  bool HandleCommand(FormWindow& fw, WPARAM wp, LPARAM lp);
  bool HandleNotify(FormWindow& fw, const NMHDR& hdr);
  void HandleScroll(FormWindow& fw, HWND bar, WPARAM wp);
  // win32_tray_hotkey.cpp: the tray icon's and the hot keys' messages, and
  // what a window leaves in the shell and the system when it goes.
  bool HandleTrayOrHotkey(FormWindow& fw, UINT msg, WPARAM wp, LPARAM lp);
  void ReleaseTrayAndHotkeys(FormWindow& fw);
  // win32_menus.cpp: menus, control colours and owner drawing.
  Menu CreateMenus(FormWindow& fw);
  LRESULT ControlColors(FormWindow& fw, HDC dc, HWND control, bool isEdit);
  void DrawOwnerControl(FormWindow& fw, const DRAWITEMSTRUCT& dis);

  Forms& forms_;
  HINSTANCE instance_;
  DWORD uiThread_;
  Window relay_;  // message-only window of the UI thread
  Font font_;
  std::unordered_map<const Form*, std::unique_ptr<FormWindow>> windows_;
  std::vector<MessageHook> hooks_;

  std::mutex dirtyMutex_;
  std::unordered_map<Form*, std::unordered_map<int, uint32_t>> dirty_;
  bool syncPosted_ = false;
};

}  // namespace rv::win32
