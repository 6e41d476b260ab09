/*
 * Drives three Windows facilities behind one interface: COM set-up for the calling thread, a WMI
 * session that runs one query and yields one integer property per row, and a walk over the shell's
 * network connections that can connect or disconnect one of them. The WMI calls go in order
 * WmiConnect, WmiExecQuery, then WmiNextInteger until it returns false. Each step keeps its object
 * in a member, and WmiRelease or a new WmiConnect drops them all. Objects are created from class
 * and interface identifier strings rather than linked constants.
 */
#include "platform/win32/net_connections_win32.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>
#include <netcon.h>

#include <string>

#include "platform/win32/owned_handle.h"
#include "platform/win32/wide.h"

namespace rv::win32 {

namespace {

// The classes and interfaces are named by their identifiers, as the
// connection manager's are missing from some SDKs' libraries.
constexpr const wchar_t* kWbemLocatorClass = L"{4590f811-1d3a-11d0-891f-00aa004b2e24}";
constexpr const wchar_t* kWbemLocatorInterface = L"{dc12a687-737f-11cf-884d-00aa004b2e24}";
constexpr const wchar_t* kConnectionManagerClass = L"{BA126AD1-2166-11D1-B1D0-00805FC1270E}";
constexpr const wchar_t* kConnectionManagerInterface = L"{C08956A2-1CD3-11D1-B1C5-00805FC1270E}";

// A BSTR that frees itself.
class Bstr {
 public:
  // BSTR is wide, so the text goes through UTF-16; the copy lives until the Bstr leaves scope,
  // which covers the COM call it is passed to.
  explicit Bstr(const std::string& utf8) : s_(SysAllocString(Wide(utf8).c_str())) {}
  ~Bstr() { SysFreeString(s_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return s_; }

 private:
  BSTR s_;
};

bool Guid(const wchar_t* text, GUID* guid, bool isInterface) {
  // A failed parse makes the caller skip creation rather than use an unset GUID.
  return SUCCEEDED(isInterface ? IIDFromString(text, guid) : CLSIDFromString(text, guid));
}

template <typename T>
ComPtr<T> CreateByIds(const wchar_t* classId, const wchar_t* interfaceId, DWORD context) {
  GUID clsid, iid;
  ComPtr<T> object;
  // CoCreateInstance's result is not kept, so a failure shows only as an empty pointer, which each
  // caller tests.
  if (Guid(classId, &clsid, false) && Guid(interfaceId, &iid, true))
    CoCreateInstance(clsid, nullptr, context, iid, object.Put());
  return object;
}

// Frees the two strings inside the record, then the record itself, all with the COM task
// allocator.
void FreeProperties(NETCON_PROPERTIES* p) {
  if (!p) return;
  CoTaskMemFree(p->pszwName);
  CoTaskMemFree(p->pszwDeviceName);
  CoTaskMemFree(p);
}

}  // namespace

NetConnectionsWin32::NetConnectionsWin32() = default;
NetConnectionsWin32::~NetConnectionsWin32() = default;

bool NetConnectionsWin32::ComInitialize(bool multithreaded) {
  // S_FALSE, for a thread already initialised, also counts as success and still needs its own
  // ComUninitialize; a thread already in the other apartment model fails.
  HRESULT hr = multithreaded ? CoInitializeEx(nullptr, COINIT_MULTITHREADED) : CoInitialize(nullptr);
  return SUCCEEDED(hr);
}

void NetConnectionsWin32::ComUninitialize() { CoUninitialize(); }

bool NetConnectionsWin32::ComInitializeSecurity() {
  // Applies to the whole process and is accepted only once per process.
  return SUCCEEDED(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr));
}

bool NetConnectionsWin32::WmiConnect(const std::string& nameSpace) {
  // An earlier session is dropped first, so a failed connect never leaves an old one usable.
  WmiRelease();
  locator_ = CreateByIds<IWbemLocator>(kWbemLocatorClass, kWbemLocatorInterface, CLSCTX_INPROC_SERVER);
  if (!locator_) return false;
  Bstr ns(nameSpace);
  if (FAILED(locator_->ConnectServer(ns, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services_.Put())))
    return false;
  // The services proxy gets impersonation so that the WMI service acts as the caller on each call.
  return SUCCEEDED(CoSetProxyBlanket(services_.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                     RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                     EOAC_NONE));
}

bool NetConnectionsWin32::WmiExecQuery(const std::string& wql) {
  if (!services_) return false;
  Bstr language("WQL"), query(wql);
  // Rows come as Next asks for them and cannot be rewound, so each query is read once; a new query
  // replaces enumerator_.
  return SUCCEEDED(services_->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                        nullptr, enumerator_.Put()));
}

bool NetConnectionsWin32::WmiNextInteger(const std::string& property, int32_t* value) {
  if (!enumerator_) return false;
  ComPtr<IWbemClassObject> object;
  ULONG returned = 0;
  // Waits without limit for one row; the HRESULT is ignored, and only the count returned decides.
  enumerator_->Next(WBEM_INFINITE, 1, object.Put(), &returned);
  if (returned == 0 || !object) return false;
  VARIANT v;
  VariantInit(&v);
  *value = 0;
  if (SUCCEEDED(object->Get(Wide(property).c_str(), 0, &v, nullptr, nullptr)) &&
      SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
    *value = v.lVal;
  VariantClear(&v);
  return true;
}

void NetConnectionsWin32::WmiRelease() {
  // Released in the reverse order of creation.
  enumerator_.reset();
  services_.reset();
  locator_.reset();
}

bool NetConnectionsWin32::VisitShellConnections(
    const std::function<ShellAction(const ShellConnection&)>& visit) {
  const auto manager =
      CreateByIds<INetConnectionManager>(kConnectionManagerClass, kConnectionManagerInterface, CLSCTX_ALL);
  if (!manager) return false;
  ComPtr<IEnumNetConnection> connections;
  if (FAILED(manager->EnumConnections(NCME_DEFAULT, connections.Put()))) return false;
  if (!connections) return false;
  bool more = true;
  while (more) {
    ComPtr<INetConnection> connection;
    ULONG fetched = 0;
    // Anything but S_OK with one item, including S_FALSE at the list's end, ends the walk.
    if (connections->Next(1, connection.Put(), &fetched) != S_OK || fetched != 1) break;
    if (!connection) break;
    NETCON_PROPERTIES* props = nullptr;
    // A connection whose properties cannot be read is skipped without asking the visitor.
    if (SUCCEEDED(connection->GetProperties(&props)) && props) {
      // The name is copied before the record is freed; a null name becomes empty.
      ShellConnection listed{Utf8(props->pszwName ? props->pszwName : L""), static_cast<int32_t>(props->Status)};
      FreeProperties(props);
      // Connect and Disconnect act on the connection just shown, their results are ignored, and
      // the walk then stops.
      switch (visit(listed)) {
        case ShellAction::Next: break;
        case ShellAction::Stop: more = false; break;
        case ShellAction::ConnectAndStop: connection->Connect(); more = false; break;
        case ShellAction::DisconnectAndStop: connection->Disconnect(); more = false; break;
      }
    }
  }
  // True means the walk ran, whether the visitor stopped it or no connection was found.
  return true;
}

}  // namespace rv::win32
