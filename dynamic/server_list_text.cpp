/*
 * Turns the provider's server-list text into ServerEntry values and five-cell list rows, and
 * indexes the speed list by city. Both texts are cut into pieces with Split. Each piece is trimmed
 * and searched for its markers, and a piece missing them is dropped without a report. Each entry
 * starts with the default speed text.
 */
#include "dynamic/server_list_text.h"

#include <optional>

#include "core/control_text.h"
#include "iplookup/text_between.h"

namespace rv {

namespace {

constexpr std::string_view kPieceEnd = "},";
constexpr std::string_view kSpeedLineEnd = "\r\n";

// The text strictly between the first `start` and the first `end` after it;
// nothing when either is missing.
std::optional<std::string_view> Between(std::string_view text, std::string_view start, std::string_view end) {
  // The end is searched for only after the start, so in "]a[b]" with "[" and "]" the result is
  // "b", not the text before the first "]".
  const size_t open = text.find(start);
  if (open == std::string_view::npos) return std::nullopt;
  const size_t from = open + start.size();
  const size_t close = text.find(end, from);
  if (close == std::string_view::npos) return std::nullopt;
  return text.substr(from, close - from);
}

// Calls `each` with every part of `text` between separators, in order.
template <typename F>
void Split(std::string_view text, std::string_view separator, F&& each) {
  // A text without the separator gives one call with the whole text, and a trailing separator
  // gives a last, empty part: "a},b}," with "}," calls with "a", "b" and "".
  for (;;) {
    const size_t at = text.find(separator);
    each(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + separator.size());
  }
}

}  // namespace

std::vector<ServerEntry> ParseServerList(std::string_view text) {
  std::vector<ServerEntry> entries;
  Split(text, kPieceEnd, [&](std::string_view raw) {
    const std::string piece = TrimSpaces(raw);
    // Skips empty pieces, such as the one after the last "},".
    if (piece.empty()) return;
    ServerEntry e;
    e.name = TextBetween(piece, "{\"name\":\"", "\"");
    // A piece whose name comes out empty gives no entry, even if it has a status or address.
    if (e.name.empty()) return;
    e.status = TextBetween(piece, "\"status\":\"", "\"");
    e.address = TextBetween(piece, "\"address\":\"", "\"");
    e.speed = kDefaultSpeedText;
    entries.push_back(std::move(e));
  });
  return entries;
}

// Only "0" counts as maintenance; any other status, including an empty one, shows as running.
bool UnderMaintenance(std::string_view status) { return TrimSpaces(status) == "0"; }

std::vector<std::string> ServerRow(const ServerEntry& e) {
  // The status is given twice: as display text and as received.
  return {e.name, UnderMaintenance(e.status) ? kMaintenanceText : kRunningText, e.status, e.address, e.speed};
}

SpeedIndex::SpeedIndex(std::string_view text) {
  Split(text, kSpeedLineEnd, [&](std::string_view raw) {
    const std::string line = TrimSpaces(raw);
    const auto city = Between(line, "【", "】");
    const auto speed = Between(line, "[", "]");
    // emplace leaves an existing key alone, so a city's later lines are ignored.
    if (city && speed) speeds_.emplace(std::string(*city), std::string(*speed));  // the first line stays
  });
}

const std::string* SpeedIndex::Find(const std::string& city) const {
  auto it = speeds_.find(city);
  // The pointer points into the map and stays valid while the index lives and is not changed.
  return it == speeds_.end() ? nullptr : &it->second;
}

}  // namespace rv
