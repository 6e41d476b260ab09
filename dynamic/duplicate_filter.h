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
// Whether an address of the log matches the key: the key found where an
// address begins (no digit or "." before it) and, for a whole address, ends
// there too (no digit or "." after it), or, for three groups, goes on with
// "." and a digit. A bare substring search took 1.2.3.4 for a repeat of
// 11.2.3.45. The empty key is never found.
bool LogHolds(std::string_view log, std::string_view key, DuplicateMode mode);

class LedgerUse;

// The hook the address query calls with each new dynamic-line address:
// true when it was a duplicate and has been dealt with (its line logged,
// a reconnect started unless the line is being stopped). With the address
// ledger on, an address it holds from its reuse window is a duplicate too,
// and after its GiveUpAfter duplicates in a row the line stops rotating
// (said in the message line and the log) instead of reconnecting.
bool DuplicateIpFilter(App& app, const std::string& address, LedgerUse* ledger = nullptr);

}  // namespace rv
