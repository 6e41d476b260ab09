// The sandbox provider's scenario file against any text. A scenario loads,
// or it stops at a line that exists and says which; it reads the same
// whether its lines end in LF, CR LF or a lone CR, with or without a byte
// order mark; and a loaded provider dials, lists and hangs up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "sandbox/provider.h"
#include "sandbox/vpn_scenario.h"

namespace {

struct Outcome {
  bool loaded;
  std::string error;
};

Outcome Load(const std::string& text) {
  rv::sandbox::Provider provider;
  Outcome o{false, ""};
  o.loaded = provider.LoadScenario(text, &o.error);
  return o;
}

std::string WithLineEnds(std::string_view text, std::string_view end) {
  std::string out;
  for (const std::string& line : rv::sandbox::ScenarioLines(text)) out.append(line).append(end);
  return out;
}

// "cities N" makes N cities, up to a million: well over the ten seconds an
// input may take when it runs five times. Past this many the input is passed
// over; the count's own limits are checked by the provider's tests.
constexpr long kMostCities = 20000;

bool AsksForManyCities(std::string_view text) {
  for (const std::string& line : rv::sandbox::ScenarioLines(text)) {
    std::istringstream in(line);
    std::string verb;
    long count = 0;
    if (in >> verb && verb == "cities" && in >> count && count > kMostCities) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // a scenario is a few lines; the directives are what is fuzzed
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (AsksForManyCities(text)) return 0;
  rv::sandbox::Provider provider;
  std::string error;
  const bool loaded = provider.LoadScenario(text, &error);
  if (loaded != error.empty()) std::abort();
  if (!loaded) {
    if (error.rfind("line ", 0) != 0) std::abort();
    const int line = std::atoi(error.c_str() + 5);
    if (line < 1 || static_cast<size_t>(line) > rv::sandbox::ScenarioLines(text).size()) std::abort();
  }

  // Line ends and a byte order mark change nothing.
  const std::string lf = WithLineEnds(text, "\n");
  for (const std::string& variant : {lf, WithLineEnds(text, "\r\n"), WithLineEnds(text, "\r"), "\xEF\xBB\xBF" + lf}) {
    const Outcome o = Load(variant);
    if (o.loaded != loaded || o.error != error) std::abort();
  }

  if (loaded) {
    rv::sandbox::VpnService& vpn = provider.vpn();
    const auto dial = vpn.Dial("entry", "server", "demo", "demo123", 1);
    bool more = false;
    if (dial.handle && !vpn.Events(dial.handle, 0, 0, &more)) std::abort();
    const std::string listing = rv::sandbox::ConnectionsListing(vpn);
    if (listing.size() < 3 || listing.compare(listing.size() - 3, 3, "end") != 0) std::abort();
    if (dial.handle) vpn.HangUp(dial.handle);
    vpn.CurrentAddress();
  }
  return 0;
}
