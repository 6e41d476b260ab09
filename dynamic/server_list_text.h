#pragma once
// The provider's city-server list and speed list as texts: the server list
// is a run of objects {"name":"…","status":"…","address":"…"} separated by
// "},", read by its start markers rather than as JSON; the speed list is CR LF
// lines of the form 【city】[speed].
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rv {

struct ServerEntry {
  std::string name;     // city name
  std::string status;   // as received; "0" (spaces aside) means under maintenance
  std::string address;  // host name or address, as the VPN entry takes it
  std::string speed;    // bandwidth speed text
};

inline constexpr const char* kRunningText = "正常运行";
inline constexpr const char* kMaintenanceText = "维护中";
inline constexpr const char* kDefaultSpeedText = "高速动态";

// The entries of a server-list text in their order; pieces without a name
// give none.
std::vector<ServerEntry> ParseServerList(std::string_view text);

// Whether a status code marks a server under maintenance.
bool UnderMaintenance(std::string_view status);

// The five cells of a list-view row: city name, running-status text, status
// as received, address, speed.
std::vector<std::string> ServerRow(const ServerEntry& entry);

// The speed list indexed once: the first line of a city gives its speed.
class SpeedIndex {
 public:
  SpeedIndex() = default;
  explicit SpeedIndex(std::string_view text);
  // nullptr when the list names no such city.
  const std::string* Find(const std::string& city) const;
  size_t size() const { return speeds_.size(); }

 private:
  std::unordered_map<std::string, std::string> speeds_;
};

}  // namespace rv
