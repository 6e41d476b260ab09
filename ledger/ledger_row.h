#pragma once
// One row of the address ledger, and the clock arithmetic on its times.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace rv {

inline constexpr int64_t kSecondsPerDay = 86400;

struct LedgerRow {
  LocalTime time{};
  std::string edition, server, city, protocol, address, region;
  bool repeat = false;
  int64_t tookMs = 0;
};

// The address up to its last dot ("1.2.3" of "1.2.3.4"); empty without a dot.
std::string_view FirstThreeGroups(std::string_view address);

// The number of a text of `groups` (1 to 4) dotted groups of 0 to 255
// ("1.2.3" is 0x010203), when each is written without a leading zero: one
// number then stands for one text. None for any other text.
std::optional<uint32_t> DottedNumber(std::string_view text, int groups);

// Seconds of a China-time clock reading since 1970-01-01 00:00 of the same
// clock: only differences of two of them mean anything.
int64_t ClockSeconds(const LocalTime& t);
// "2026-12-13T14:05:09+08:00": the program's users keep China's time.
std::string IsoTime(const LocalTime& t);
// "2026-12-13T14:05:09+08:00" back into a clock reading; none when malformed.
std::optional<LocalTime> ParseIsoTime(std::string_view text);

}  // namespace rv
