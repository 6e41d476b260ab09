/*
 * Hosts the system's web browser control inside a panel window. Browser creates a WebHost on the
 * first navigation, stores it as a window property and subclasses the panel, so that WM_SIZE
 * refits the control and WM_DESTROY closes and releases it. WebHost is a minimal OLE container
 * that serves as client site, in-place site and frame over that one panel. When the engine is
 * missing, or creation or navigation fails, NavigateWebPanel marks the panel with a second
 * property and hides it; once a panel is marked, no new host is created for it.
 */
#include "ui/win32/web_browser.h"

#include <commctrl.h>
#include <exdisp.h>
#include <ole2.h>

#include "platform/win32/owned_handle.h"
#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

constexpr const wchar_t* kHostProperty = L"RvWebHost";
constexpr const wchar_t* kFailedProperty = L"RvWebFailed";
// Subclass id used with PanelSubclass; the removal at WM_NCDESTROY must pass the same procedure
// and id.
constexpr UINT_PTR kPanelSubclassId = 2;

// The HTML document class of the system's browser engine. Without it (a
// Wine prefix without one) a navigation could only fail or ask to install it.
constexpr CLSID kClsidHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// ROVANTA_TEST_WEB_ENGINE=assume: the tests take the engine as present, to
// run the container and the browser control's own failure in a Wine prefix
// that has none.
bool AssumeEngine() { return GetEnvironmentVariableW(L"ROVANTA_TEST_WEB_ENGINE", nullptr, 0) > 0; }

bool BrowserEngineAvailable() {
  // Computed once and cached. OLE is initialised and the HTML document class is created as a
  // trial; if OLE fails, the answer is false even when the test switch is set.
  static const bool available = [] {
    const HRESULT ole = OleInitialize(nullptr);  // once per UI thread; never undone
    if (FAILED(ole)) return false;
    if (AssumeEngine()) return true;
    ComPtr<IUnknown> document;
    // The trial object is released as soon as the check ends.
    return SUCCEEDED(CoCreateInstance(kClsidHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, document.Put()));
  }();
  return available;
}

// The smallest container a browser control needs: the client site, the
// in-place site and a frame that offers nothing (no menus, no status text,
// no toolbars), all in the panel's window.
class WebHost final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  explicit WebHost(HWND panel) : panel_(panel) {}

  // The order matters: the client site is set before in-place activation, activation sizes the
  // control to the panel's client area, and IWebBrowser2 is requested only after that. On any
  // failure the caller calls Close to release whatever was made.
  bool Create() {
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, ole_.Put())))
      return false;
    if (FAILED(ole_->SetClientSite(static_cast<IOleClientSite*>(this)))) return false;
    // Tells OLE that the object is embedded in this container.
    OleSetContainedObject(ole_.get(), TRUE);
    RECT rc;
    GetClientRect(panel_, &rc);
    if (FAILED(ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, panel_, &rc)))
      return false;
    if (FAILED(ole_->QueryInterface(IID_IWebBrowser2, browser_.Put()))) return false;
    // Script errors of a page are not the user's business.
    browser_->put_Silent(VARIANT_TRUE);
    return true;
  }

  bool Navigate(const std::wstring& url) {
    if (!browser_) return false;
    // The BSTR is freed right after Navigate. The four empty VARIANTs pass no flags, target frame,
    // post data or headers.
    BSTR address = SysAllocString(url.c_str());
    VARIANT none;
    VariantInit(&none);
    const HRESULT hr = browser_->Navigate(address, &none, &none, &none, &none);
    SysFreeString(address);
    return SUCCEEDED(hr);
  }

  // Gives the control the panel's whole client area, as both its position and its clip rectangle.
  // Before Create has made the OLE object, this does nothing.
  void Resize() {
    ComPtr<IOleInPlaceObject> inPlace;
    if (!ole_ || FAILED(ole_->QueryInterface(IID_IOleInPlaceObject, inPlace.Put()))) return;
    RECT rc;
    GetClientRect(panel_, &rc);
    inPlace->SetObjectRects(&rc, &rc);
  }

  // The browser is stopped before the OLE object is closed. Clearing the client site lets the
  // object drop its hold on this host.
  void Close() {
    if (browser_) {
      browser_->Stop();
      browser_.reset();
    }
    if (ole_) {
      ole_->Close(OLECLOSE_NOSAVE);
      ole_->SetClientSite(nullptr);
      ole_.reset();
    }
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    // One object serves all three interfaces. IUnknown always maps to the client-site base, so
    // identity checks on the host get the same pointer.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  // The host deletes itself when the last reference goes; the private destructor leaves Release as
  // the only way to end it.
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (for the site and the frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = panel_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // The frame handed out is this host, with a reference added for the caller. There is no document
  // window; the frame info names the panel's top-level window and no accelerators.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *document = nullptr;
    GetClientRect(panel_, position);
    GetClientRect(panel_, clip);
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(panel_, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  // When the control asks to be moved, it is fitted to the panel again.
  STDMETHODIMP OnPosRectChange(LPCRECT) override {
    Resize();
    return S_OK;
  }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE: the frame has no accelerators, so it never takes the keystroke.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ~WebHost() = default;

  // Starts at 1, the creator's reference, which Browser hands over to the panel.
  LONG refs_ = 1;
  HWND panel_;
  ComPtr<IOleObject> ole_;
  ComPtr<IWebBrowser2> browser_;
};

WebHost* HostOf(HWND panel) { return static_cast<WebHost*>(GetPropW(panel, kHostProperty)); }

// WM_SIZE refits the control. WM_DESTROY removes the property before closing and releasing the
// host, so no later message reaches it. The subclass removes itself at WM_NCDESTROY.
LRESULT CALLBACK PanelSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_SIZE:
      if (WebHost* host = HostOf(hwnd)) host->Resize();
      break;
    case WM_DESTROY:
      if (WebHost* host = HostOf(hwnd)) {
        RemovePropW(hwnd, kHostProperty);
        host->Close();
        host->Release();
      }
      RemovePropW(hwnd, kFailedProperty);
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, PanelSubclass, kPanelSubclassId); break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// The browser in the panel, made on first use; nullptr when there can be none.
WebHost* Browser(HWND panel) {
  if (WebHost* host = HostOf(panel)) return host;
  if (WebPanelFailed(panel) || !BrowserEngineAvailable()) return nullptr;
  // host holds the host's only reference until release() hands it to the panel. If Create fails,
  // Close frees the partly made objects and host's destruction ends the host.
  ComPtr<WebHost> host(new WebHost(panel));
  if (!host->Create()) {
    host->Close();
    return nullptr;
  }
  // The property is set before the subclass, so the first WM_SIZE through PanelSubclass already
  // finds the host.
  SetPropW(panel, kHostProperty, host.get());
  SetWindowSubclass(panel, PanelSubclass, kPanelSubclassId, 0);
  return host.release();  // the panel's reference, given back at its WM_DESTROY
}

}  // namespace

void NavigateWebPanel(HWND panel, const std::string& url) {
  if (url.empty()) return;
  WebHost* host = Browser(panel);
  // Success ends here. A missing host or a failed Navigate falls through and marks the panel.
  if (host && host->Navigate(Wide(url))) return;
  // The value 1 is only a non-null marker, which WebPanelFailed tests.
  SetPropW(panel, kFailedProperty, reinterpret_cast<HANDLE>(1));
  ShowWindow(panel, SW_HIDE);
}

bool WebPanelFailed(HWND panel) { return GetPropW(panel, kFailedProperty) != nullptr; }

}  // namespace rv::win32
