#pragma once
// The option interlocks of DynamicLineWindow that only the dynamic line has,
// and the interlocks replayed on options that no click set: the settings
// file's load and the advanced window's save.
#include <span>

#include "supervision/connect_flow.h"

namespace rv {

// List cycling, the duplicate filter and the tray box.
std::span<const InterlockRule> DynamicInterlockRules();

// Every box of `window` that is ticked now and has a rule is ticked again
// and its rule applied, in the order of `boxes`, as if the user clicked them
// in that order: a pair the rules forbid is left with the later box only.
// Boxes not listed, and boxes without a rule, are left as they are.
void ReplayInterlocks(Form& window, std::span<const char* const> boxes);

}  // namespace rv
