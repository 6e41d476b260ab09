#pragma once
// The dynamic line's duplicate-address filter: a newly found public address
// is looked up in the results log before it is logged, and a repeat is
// hung up and redialed for a new one.
#include <string>
#include <string_view>

#include "core/app.h"

namespace rv {

enum class DuplicateMode { WholeAddress, FirstThreeGroups };

// The text looked for: the whole address, or the address up to (not
// including) its last "."; an address without a dot gives the empty key.
std::string DuplicateKey(std::string_view address, DuplicateMode mode);
// A plain substring search of the log; the empty key is never found.
bool LogHolds(std::string_view log, std::string_view key);

// The hook the address query calls with each new dynamic-line address:
// true when it was a duplicate and has been dealt with (its line logged,
// a reconnect started unless the line is being stopped).
bool DuplicateIpFilter(App& app, const std::string& address);

}  // namespace rv
