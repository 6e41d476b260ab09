// The phonebook entry and its stored credentials.
#include "platform/ras_records.h"
#include "vpn/vpn.h"

namespace rv {

// Returns true only when every write it attempted succeeded.
bool WriteVpnEntry(App& app, const std::string& entry, const std::string& user,
                   const std::string& password, const std::string& server, int32_t protocol) {
  // An empty entry name is written as kDefaultEntryName.
  const std::string name = ras::EntryNameBytes(entry.empty() ? kDefaultEntryName : entry);
  // An empty user or an empty password alone is enough to skip writing credentials.
  const bool skipCredentials = user.empty() || password.empty();
  RasApi& service = *app.platform.ras;

  ras::Record record = ras::BuildEntryRecord(server, protocol);
  // Properties are written first; if they fail, false is returned and the credentials are never
  // written.
  if (service.SetEntryProperties(kPrivatePhonebook, name, record.data(), ras::kEntrySize) != 0)
    return false;
  if (skipCredentials) return true;  // the stored credentials stay as they were

  ras::Record credentials = ras::BuildCredentialsRecord(user, password);
  return service.SetCredentials(kPrivatePhonebook, name, credentials.data(), false) == 0;
}

}  // namespace rv
