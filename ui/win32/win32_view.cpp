#include "ui/win32/win32_view.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide.h"
#include "ui/win32/cjk_font.h"
#include "ui/win32/win32_view_internal.h"

namespace rv::win32 {

namespace {

constexpr UINT kMsgSync = WM_APP + 1;  // pull the pending model changes
constexpr UINT kMsgRun = WM_APP + 2;   // lParam: std::function<void()>* to run on the UI thread
constexpr const wchar_t* kFormClass = L"RovantaForm";
constexpr const wchar_t* kRelayClass = L"RovantaRelay";

}  // namespace

Win32View::Win32View(Forms& forms, HINSTANCE instance)
    : forms_(forms), instance_(instance), uiThread_(GetCurrentThreadId()) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  WNDCLASSEXW relay{};
  relay.cbSize = sizeof relay;
  relay.lpfnWndProc = RelayProc;
  relay.hInstance = instance;
  relay.lpszClassName = kRelayClass;
  RegisterClassExW(&relay);
  relay_.reset(CreateWindowExW(0, kRelayClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
  SetWindowLongPtrW(relay_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  font_ = CreateCjkFont(12);
}

Win32View::~Win32View() {
  for (auto& [form, fw] : windows_) fw->form->SetObserver(nullptr);
  relay_.reset();
}

// ---- threads -------------------------------------------------------------

void Win32View::RunOnUi(const std::function<void()>& action) {
  if (OnUiThread()) {
    action();
  } else {
    SendMessageW(relay_.get(), kMsgRun, 0, reinterpret_cast<LPARAM>(&action));
  }
}

LRESULT CALLBACK Win32View::RelayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (view && msg == kMsgSync) {
    view->SyncPending();
    return 0;
  }
  if (view && msg == kMsgRun) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32View::OnChange(Form& form, int control, Change change) {
  if (OnUiThread()) {
    if (FormWindow* fw = Find(form)) Sync(*fw, control, Bit(change));
    return;
  }
  MarkDirty(form, control, Bit(change));
}

// Changes from workers are coalesced: one posted message at a time pulls
// everything pending, so a flood of appends never fills the queue.
void Win32View::MarkDirty(Form& form, int control, uint32_t bits) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(dirtyMutex_);
    dirty_[&form][control] |= bits;
    if (!syncPosted_) post = syncPosted_ = true;
  }
  if (post) PostMessageW(relay_.get(), kMsgSync, 0, 0);
}

void Win32View::SyncPending() {
  std::unordered_map<Form*, std::unordered_map<int, uint32_t>> pending;
  {
    std::lock_guard<std::mutex> lock(dirtyMutex_);
    pending.swap(dirty_);
    syncPosted_ = false;
  }
  for (auto& [form, controls] : pending) {
    for (auto& [control, bits] : controls) {
      FormWindow* fw = Find(*form);  // looked up each time: a window may close meanwhile
      if (fw) Sync(*fw, control, bits);
    }
  }
}

FormWindow* Win32View::Find(const Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.get();
}

HWND Win32View::WindowOf(const Form& form) const {
  FormWindow* fw = Find(form);
  return fw ? fw->hwnd.get() : nullptr;
}

// A window's brushes go with it: the counts of what the program holds come
// back to the same as its windows close.
HBRUSH Win32View::BrushOf(FormWindow& fw, COLORREF color) {
  auto it = fw.brushes.find(color);
  if (it == fw.brushes.end()) it = fw.brushes.emplace(color, Brush(CreateSolidBrush(color))).first;
  return it->second.get();
}

// ---- loading and destroying windows ----------------------------------------

void Win32View::WindowLoaded(Form& form, Form* owner, bool modal) {
  RunOnUi([&] { CreateFormWindow(form, owner, modal); });
}

void Win32View::CreateFormWindow(Form& form, Form* owner, bool modal) {
  auto owned = std::make_unique<FormWindow>();
  FormWindow& fw = *owned;
  fw.view = this;
  fw.form = &form;
  fw.owner = owner;
  fw.modal = modal;
  fw.controls.resize(static_cast<size_t>(form.ControlCount()));
  windows_[&form] = std::move(owned);
  // Observe first: a change made while the controls are being created is
  // pulled again afterwards, and pulling is idempotent.
  form.SetObserver(this);

  const WindowDef& def = form.def();
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = work.left + std::max(0, static_cast<int>(work.right - work.left - def.width) / 2);
  int y = work.top + std::max(0, static_cast<int>(work.bottom - work.top - def.height) / 2);
  fw.menuBar = CreateMenus(fw);
  HWND ownerHwnd = owner ? WindowOf(*owner) : nullptr;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  fw.hwnd.reset(CreateWindowExW(0, kFormClass, Wide(def.title ? def.title : "").c_str(), style, x, y, def.width,
                                def.height, ownerHwnd, fw.menuBar.get(), instance_, &fw));
  const HWND hwnd = fw.hwnd.get();
  if (!hwnd) return;
  CreateControls(fw);
  if (form.TopMost()) SyncWindow(fw, Bit(Change::TopMost));
  SyncWindowTip(fw);
  if (form.WindowVisible()) {
    ShowWindow(hwnd, form.WindowState() == 2 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  }
}

void Win32View::WindowDestroyed(Form& form) {
  RunOnUi([&] {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    std::unique_ptr<FormWindow> fw = std::move(it->second);
    windows_.erase(it);
    form.SetObserver(nullptr);
    {
      std::lock_guard<std::mutex> lock(dirtyMutex_);
      dirty_.erase(&form);
    }
    // Give the blocked windows back before this one goes, so activation
    // returns to them.
    for (HWND h : fw->disabledByModal)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    ReleaseTrayAndHotkeys(*fw);
    SetWindowLongPtrW(fw->hwnd.get(), GWLP_USERDATA, 0);
    // The children, the tooltip and the menu bar go with the window; the
    // pictures and the names' atoms go with `fw` below.
    if (fw->hwnd) (void)fw->menuBar.release();
    fw->hwnd.reset();
    fw.reset();
    PostMessageW(relay_.get(), WM_NULL, 0, 0);  // wakes a modal loop waiting on this window
    if (windows_.empty()) PostQuitMessage(0);
  });
}

void Win32View::RunModal(Forms& forms, Form& form) {
  auto stillOpen = [&] {
    for (Form* f : forms.Loaded())
      if (f == &form) return true;
    return false;
  };
  if (!OnUiThread()) {
    while (stillOpen()) Sleep(50);
    return;
  }
  FormWindow* fw = Find(form);
  if (!fw) return;
  // The owner, or with no owner every other window of the program, takes no
  // input until the modal window is closed.
  std::vector<HWND> blocked;
  if (fw->owner) {
    if (HWND o = WindowOf(*fw->owner)) blocked.push_back(o);
  } else {
    for (auto& [other, ofw] : windows_)
      if (other != &form) blocked.push_back(ofw->hwnd.get());
  }
  for (HWND h : blocked)
    if (IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      fw->disabledByModal.push_back(h);
    }
  MSG msg;
  while (stillOpen()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (r < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace rv::win32
