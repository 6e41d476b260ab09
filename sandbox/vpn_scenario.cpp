/*
 * Parses the VPN directives of a scenario script or a control line and applies them to a
 * VpnService. RunVpnDirective dispatches on the first word and answers "ok", an "error: ..." text,
 * a listing, or nullopt for a word it does not know; ServerDirective, AddressDirective and
 * DropDirective parse the rest of their own line. LoadScenario splits a script with ScenarioLines,
 * strips comments and blank lines, and stops at the first error, leaving the earlier directives
 * applied.
 */
#include "sandbox/vpn_scenario.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

namespace rv::sandbox {

namespace {

constexpr int64_t kMaxInteger = 1LL << 40;
constexpr int64_t kMaxCode = 0xFFFFFFFFLL;  // error codes and seeds are 32 bits

// A decimal number from 0 to `max`; anything else, out of range included, is refused.
bool Integer(const std::string& text, int64_t* value, int64_t max = kMaxInteger) {
  // At most 18 digits keeps strtoll below its 64-bit overflow, so the max check alone bounds the
  // value; a sign or a space is refused.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int64_t v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > max) return false;
  *value = v;
  return true;
}

bool StartsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// Decimal seconds to milliseconds.
bool Seconds(const std::string& text, int64_t* ms) {
  if (text.empty()) return false;
  char* end = nullptr;
  double s = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "1.5" gives 1500 ms, "1.5s" is refused, and the 1e9 cap keeps
  // the product within int64.
  if (*end != 0 || !std::isfinite(s) || s < 0 || s > 1e9) return false;
  *ms = static_cast<int64_t>(std::llround(s * 1000));
  return true;
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return rest;
}

std::string ServerDirective(VpnService& vpn, std::istringstream& in) {
  std::string host;
  if (!(in >> host)) return "error: server needs a host name";
  ServerBehaviour b;
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The next word is consumed as the value only when it parses.
    auto value = [&](int64_t* out, bool seconds) {
      return i + 1 < words.size() && (seconds ? Seconds(words[i + 1], out) : Integer(words[i + 1], out)) &&
             (++i, true);
    };
    // A number after reject or refuse is its code, taken whole or refused.
    auto optionalCode = [&] {
      // A next word that does not start with a digit is not a code: "reject 809 delay 500" sets
      // code 809, while "reject delay 500" keeps the default error.
      if (i + 1 >= words.size() || !StartsWithDigit(words[i + 1])) return true;
      int64_t code = 0;
      if (!Integer(words[++i], &code, kMaxCode)) return false;
      b.error = static_cast<uint32_t>(code);
      return true;
    };
    if (w == "accept") {
      b.answer = ServerAnswer::Accept;
    } else if (w == "reject" || w == "refuse") {
      b.answer = w == "reject" ? ServerAnswer::Reject : ServerAnswer::Refuse;
      if (!optionalCode()) return "error: " + w + " needs a code from 0 to 4294967295";
    } else if (w == "silent") {
      b.answer = ServerAnswer::Silent;
    } else if (w == "delay") {
      if (!value(&b.delayMs, false)) return "error: delay needs milliseconds";
    } else if (w == "step") {
      if (!value(&b.stepMs, false)) return "error: step needs milliseconds";
    } else if (w == "drop-after") {
      if (!value(&b.dropAfterMs, true)) return "error: drop-after needs seconds";
    } else if (w == "drop-random") {
      size_t dash = i + 1 < words.size() ? words[i + 1].find('-') : std::string::npos;
      // "drop-random 2-5" gives 2000 to 5000 ms; a reversed range such as 5-2 is refused.
      if (dash == std::string::npos || !Seconds(words[i + 1].substr(0, dash), &b.dropMinMs) ||
          !Seconds(words[i + 1].substr(dash + 1), &b.dropMaxMs) || b.dropMaxMs < b.dropMinMs)
        return "error: drop-random needs MIN-MAX seconds";
      ++i;
    } else {
      // Any error returns before SetServer, so a line is applied whole or not at all; later words
      // override earlier ones, as in "accept reject".
      return "error: unknown server word '" + w + "'";
    }
  }
  vpn.SetServer(host, b);
  return "ok";
}

std::string AddressDirective(std::istringstream& in, PublicAddress* out) {
  std::string address;
  if (!(in >> address)) return "error: an address is missing";
  *out = {address, RestOfLine(in)};
  return "ok";
}

std::string DropDirective(VpnService& vpn, std::istringstream& in) {
  std::string what;
  in >> what;
  int n = 0;
  if (what == "all") {
    n = vpn.DropAll();
  } else if (what == "entry") {
    std::string name = RestOfLine(in);
    if (name.empty()) return "error: drop entry needs a name";
    n = vpn.DropEntry(name);
  } else if (what == "handle") {
    int64_t h = 0;
    std::string text;
    in >> text;
    if (!Integer(text, &h)) return "error: drop handle needs a number";
    n = vpn.Drop(static_cast<uint64_t>(h));
  } else {
    return "error: drop all | drop entry NAME | drop handle H";
  }
  // The count of dropped connections comes first, then "ok" on its own line.
  return "dropped " + std::to_string(n) + "\nok";
}

std::string ToolsListing(VpnService& vpn) {
  std::string out;
  for (const ToolCommand& t : vpn.ToolCommands()) out += std::to_string(t.atMs) + " " + t.command + "\n";
  return out + "end";
}

}  // namespace

std::string ConnectionsListing(VpnService& vpn) {
  std::string out;
  for (const ConnectionRecord& c : vpn.Connections()) {
    out += std::to_string(c.handle) + " " + LinkStatusName(c.status) + " entry=" + c.entry +
           " server=" + c.server + " user=" + c.user + " address=" + c.assigned.address + " region=" +
           c.assigned.region + " dial=" + std::to_string(c.dialMs) + " connected=" +
           std::to_string(c.connectedMs) + " ended=" + std::to_string(c.endedMs) +
           " error=" + std::to_string(c.error) + "\n";
  }
  return out + "end";
}

std::optional<std::string> RunVpnDirective(VpnService& vpn, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "account") {
    std::string user, password;
    if (!(in >> user >> password)) return "error: account needs a user name and a password";
    vpn.AddAccount(user, password);
    return "ok";
  }
  if (verb == "any-account") {
    vpn.ClearAccounts();
    return "ok";
  }
  if (verb == "server") return ServerDirective(vpn, in);
  if (verb == "pool" || verb == "home") {
    PublicAddress a;
    std::string reply = AddressDirective(in, &a);
    if (reply != "ok") return reply;
    if (verb == "pool") vpn.AddPoolAddress(a);
    else vpn.SetHome(a);
    return reply;
  }
  if (verb == "repeat" || verb == "tool-delay" || verb == "seed") {
    int64_t n = 0;
    std::string text;
    in >> text;
    // A seed that starts with a digit gets the 32-bit range check and its own error; any other
    // text fails in Integer below.
    if (verb == "seed" && StartsWithDigit(text) && !Integer(text, &n, kMaxCode))
      return "error: seed needs a number from 0 to 4294967295";
    if (!Integer(text, &n)) return "error: " + verb + " needs a number";
    // repeat is capped at 1 << 20, that is 1048576, before it is narrowed to int.
    if (verb == "repeat") vpn.SetRepeatEvery(static_cast<int>(std::min<int64_t>(n, 1 << 20)));
    else if (verb == "tool-delay") vpn.SetToolDelay(n);
    else vpn.Seed(static_cast<uint32_t>(n));
    return "ok";
  }
  if (verb == "entry") {
    std::string name = RestOfLine(in);
    if (name.empty()) return "error: entry needs a name";
    vpn.AddDefaultEntry(name);
    return "ok";
  }
  if (verb == "drop") return DropDirective(vpn, in);
  if (verb == "connections") return ConnectionsListing(vpn);
  if (verb == "tools") return ToolsListing(vpn);
  return std::nullopt;
}

std::vector<std::string> ScenarioLines(std::string_view text) {
  // A leading UTF-8 byte-order mark is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // A CR LF pair counts as one break, and a lone CR or LF as one each: "a\r\nb\n" gives a and b
    // with no empty last line, while "a\n\nb" keeps the empty middle line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

bool LoadScenario(VpnService& vpn, const std::string& text, std::string* error) {
  int number = 0;
  for (std::string line : ScenarioLines(text)) {
    ++number;
    // Everything from '#' on is a comment, even inside an entry name; blank lines are skipped but
    // still counted, so error line numbers match the file.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::optional<std::string> reply = RunVpnDirective(vpn, line);
    if (!reply) reply = "error: unknown directive";
    if (reply->rfind("error", 0) == 0) {
      if (error) *error = "line " + std::to_string(number) + ": " + reply->substr(7);
      return false;
    }
  }
  return true;
}

void LoadDefaultScenario(VpnService& vpn) {
  vpn.AddAccount(kDefaultUser, kDefaultPassword);
}

}  // namespace rv::sandbox
