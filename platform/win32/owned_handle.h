#pragma once
// Owners of the handles the Win32 code obtains. Each owner type releases its
// handle with the one call that kind needs, once, when the owner goes or is
// reset. An owner adopts a handle and never makes one, so the call that makes
// a handle shows its owner where it is made (scripts/check_handles.py checks
// that every such call is owned, released in its function or says why not).
//
// Each kind counts the owners alive that hold a handle: the tests ask the
// program for these counts (ui/win32/test_requests.h), since Wine answers 0
// when asked how many GDI and USER objects a process holds.
//
// The owners of WinHttp's handles and of the URL cache's searches live beside
// their only users (http_winhttp.cpp, browser_store_win32.cpp): their
// headers cannot be included together.
#include <windows.h>

#include <atomic>
#include <type_traits>
#include <utility>

namespace rv::win32 {

enum class HandleKind : int {
  // GDI objects
  kFont,
  kBrush,
  kBitmap,
  kDc,
  // USER objects
  kIcon,
  kMenu,
  kWindow,
  // global atoms, kernel objects, WinHttp, COM and modules
  kAtom,
  kEvent,
  kTimer,
  kThread,
  kProcess,
  kFile,
  kFind,
  kWait,
  kInternet,
  kCom,
  kModule,
  kCount
};

inline constexpr int kHandleKinds = static_cast<int>(HandleKind::kCount);

// The names the counts are reported under, by kind.
inline constexpr const char* kHandleKindNames[kHandleKinds] = {
    "font",  "brush",  "bitmap",  "dc",   "icon", "menu", "window",   "atom", "event",
    "timer", "thread", "process", "file", "find", "wait", "internet", "com",  "module"};

constexpr bool IsGdiKind(HandleKind k) { return k <= HandleKind::kDc; }
constexpr bool IsUserKind(HandleKind k) { return k >= HandleKind::kIcon && k <= HandleKind::kWindow; }

namespace held {
inline std::atomic<long> counts[kHandleKinds] = {};
inline void Add(HandleKind k, long n) { counts[static_cast<int>(k)].fetch_add(n, std::memory_order_relaxed); }
}  // namespace held

// Owners of this kind alive in this module, each holding a handle.
inline long HeldCount(HandleKind k) { return held::counts[static_cast<int>(k)].load(std::memory_order_relaxed); }

// Lets a call that hands its handle out through a pointer (RegisterWait-
// ForSingleObject, CoCreateInstance, GDI+'s GetHBITMAP) write it straight
// into an owner: `owner.Put()` in the place of `&handle`. The owner takes the
// handle at the end of the full expression the call is in: look at the owner
// in the statements after it, never in the same one.
template <typename Owner, typename Handle>
class PutSlot {
 public:
  explicit PutSlot(Owner& owner) : owner_(owner) {}
  ~PutSlot() { owner_.reset(handle_); }
  PutSlot(const PutSlot&) = delete;
  PutSlot& operator=(const PutSlot&) = delete;
  operator Handle*() { return &handle_; }
  // What QueryInterface and CoCreateInstance write through.
  operator void**()
    requires(std::is_pointer_v<Handle> && !std::is_same_v<Handle, void*>)
  {
    return reinterpret_cast<void**>(&handle_);
  }

 private:
  Owner& owner_;
  Handle handle_{};
};

// Traits: Handle, kKind, kNull, Valid(h), Release(h).
template <typename Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  constexpr Owned() noexcept = default;
  explicit Owned(Handle h) noexcept : h_(h) { Count(+1); }
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, Traits::kNull)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, Traits::kNull);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return Traits::Valid(h_); }

  // Releases the handle held (unless it is `h` itself) and takes `h`.
  void reset(Handle h = Traits::kNull) noexcept {
    if (h == h_) return;
    if (Traits::Valid(h_)) {
      Traits::Release(h_);
      Count(-1);
    }
    h_ = h;
    Count(+1);
  }
  // Hands the handle over to whoever releases it from now on.
  [[nodiscard]] Handle release() noexcept {
    Count(-1);
    return std::exchange(h_, Traits::kNull);
  }
  PutSlot<Owned, Handle> Put() noexcept {
    reset();
    return PutSlot<Owned, Handle>(*this);
  }

 private:
  void Count(long n) const {
    if (Traits::Valid(h_)) held::Add(Traits::kKind, n);
  }
  Handle h_ = Traits::kNull;
};

// Null is the only invalid value, unless a kind says otherwise.
template <typename H, HandleKind K>
struct NullIsInvalid {
  using Handle = H;
  static constexpr HandleKind kKind = K;
  static constexpr H kNull = H{};
  static bool Valid(H h) { return h != kNull; }
};

template <typename H, HandleKind K>
struct GdiObjectTraits : NullIsInvalid<H, K> {
  static void Release(H h) { DeleteObject(h); }
};
using Font = Owned<GdiObjectTraits<HFONT, HandleKind::kFont>>;
using Brush = Owned<GdiObjectTraits<HBRUSH, HandleKind::kBrush>>;
using Bitmap = Owned<GdiObjectTraits<HBITMAP, HandleKind::kBitmap>>;

struct MemoryDcTraits : NullIsInvalid<HDC, HandleKind::kDc> {
  static void Release(HDC h) { DeleteDC(h); }
};
using MemoryDc = Owned<MemoryDcTraits>;

struct IconTraits : NullIsInvalid<HICON, HandleKind::kIcon> {
  static void Release(HICON h) { DestroyIcon(h); }
};
using Icon = Owned<IconTraits>;

struct MenuTraits : NullIsInvalid<HMENU, HandleKind::kMenu> {
  static void Release(HMENU h) { DestroyMenu(h); }
};
using Menu = Owned<MenuTraits>;

// A child window goes with its parent: its owner then finds nothing left to
// destroy.
struct WindowTraits : NullIsInvalid<HWND, HandleKind::kWindow> {
  static void Release(HWND h) {
    if (IsWindow(h)) DestroyWindow(h);
  }
};
using Window = Owned<WindowTraits>;

struct AtomTraits : NullIsInvalid<ATOM, HandleKind::kAtom> {
  static void Release(ATOM a) { GlobalDeleteAtom(a); }
};
using Atom = Owned<AtomTraits>;

// Kernel objects; a file's handle is INVALID_HANDLE_VALUE when there is none.
template <HandleKind K>
struct KernelTraits {
  using Handle = HANDLE;
  static constexpr HandleKind kKind = K;
  static constexpr HANDLE kNull = nullptr;
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Release(HANDLE h) { CloseHandle(h); }
};
using Event = Owned<KernelTraits<HandleKind::kEvent>>;
using Timer = Owned<KernelTraits<HandleKind::kTimer>>;
using Thread = Owned<KernelTraits<HandleKind::kThread>>;
using Process = Owned<KernelTraits<HandleKind::kProcess>>;
using File = Owned<KernelTraits<HandleKind::kFile>>;

struct FindTraits : KernelTraits<HandleKind::kFind> {
  static void Release(HANDLE h) { FindClose(h); }
};
using Find = Owned<FindTraits>;

// Withdrawing the wait waits for a callback under way.
struct WaitTraits : NullIsInvalid<HANDLE, HandleKind::kWait> {
  static void Release(HANDLE h) { UnregisterWaitEx(h, INVALID_HANDLE_VALUE); }
};
using Wait = Owned<WaitTraits>;

struct ModuleTraits : NullIsInvalid<HMODULE, HandleKind::kModule> {
  static void Release(HMODULE h) { FreeLibrary(h); }
};
using Module = Owned<ModuleTraits>;

// A device context of a window (GetDC, GetWindowDC), given back to it.
class WindowDc {
 public:
  WindowDc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {
    if (dc_) held::Add(HandleKind::kDc, +1);
  }
  ~WindowDc() {
    if (!dc_) return;
    ReleaseDC(window_, dc_);
    held::Add(HandleKind::kDc, -1);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// One reference to a COM object.
template <typename T>
class ComPtr {
 public:
  constexpr ComPtr() noexcept = default;
  explicit ComPtr(T* p) noexcept : p_(p) { Count(+1); }
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  void reset(T* p = nullptr) noexcept {
    if (p == p_) return;
    if (p_) {
      p_->Release();
      Count(-1);
    }
    p_ = p;
    Count(+1);
  }
  [[nodiscard]] T* release() noexcept {
    Count(-1);
    return std::exchange(p_, nullptr);
  }
  PutSlot<ComPtr, T*> Put() noexcept {
    reset();
    return PutSlot<ComPtr, T*>(*this);
  }

 private:
  void Count(long n) const {
    if (p_) held::Add(HandleKind::kCom, n);
  }
  T* p_ = nullptr;
};

}  // namespace rv::win32
