#pragma once
// The Remote Access Service of Windows: the records built by vpn/ pass
// through to the real A calls unchanged.
#include <mutex>
#include <vector>

#include "platform/ras.h"
#include "platform/win32/owned_handle.h"

namespace rv::win32 {

class RasWin32 final : public RasApi {
 public:
  // RasConnectionNotificationA's shape, with the service's types as void*.
  using NoticeRegistrar = uint32_t (*)(void* connection, void* event, uint32_t flags);
  // registrar: the service's own call unless a probe puts another in.
  explicit RasWin32(NoticeRegistrar registrar = nullptr);
  ~RasWin32() override;
  RasWin32(const RasWin32&) = delete;
  RasWin32& operator=(const RasWin32&) = delete;

  uint32_t SetEntryProperties(const std::string& phonebook, const std::string& entry,
                              const uint8_t* record, uint32_t size) override;
  uint32_t SetCredentials(const std::string& phonebook, const std::string& entry,
                          const uint8_t* record, bool clear) override;
  // The notifier is a plain RasDialFunc, which carries no context: the
  // trampoline reaches the notifier of the latest dial (one dial at a time).
  uint32_t Dial(const std::string& phonebook, const uint8_t* params, uint32_t size,
                RasNotifier notifier, RasHandle* handle) override;
  uint32_t GetErrorString(uint32_t code, char* buffer, uint32_t size) override;
  uint32_t EnumConnections(uint8_t* buffer, uint32_t* bytes, uint32_t* count) override;
  uint32_t HangUp(RasHandle handle) override;
  uint32_t EnumEntries(const std::string& phonebook, uint8_t* buffer, uint32_t* bytes,
                       uint32_t* count) override;
  // RasConnectionNotificationA with RASCN_Disconnection. Its code is passed
  // on: a service that cannot notify (Wine's) refuses, and the caller keeps
  // to listing the connections. The service has no call to withdraw a
  // registration for every connection, and each monitor run asks for one:
  // the process registers a single event of its own, once, and a relay
  // sets the events registered here whenever the service sets it. A
  // registration for one connection ends with that connection, and goes to
  // the service on the caller's event as it is.
  uint32_t NotifyDisconnection(RasHandle handle, WakeEvent& wake) override;
  // Takes `wake` off the relay; the relay no longer touches it on return.
  void CancelDisconnectionNotice(WakeEvent& wake) override;

 private:
  uint32_t RegisterForAll();
  static void __stdcall Relay(void* self, unsigned char timedOut);

  NoticeRegistrar registrar_;
  std::mutex noticeMutex_;
  // The service keeps its registration (and its own copy of the event)
  // until the process ends.
  Event serviceEvent_;  // the event the service sets, for every connection
  Wait relayWait_;      // the thread pool's wait on it; withdrawn first, waiting for a relay under way
  std::vector<WakeEvent*> relayed_;
};

}  // namespace rv::win32
