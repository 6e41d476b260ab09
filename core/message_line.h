#pragma once
// The message line and the results log of the two main windows: what every
// flow writes to tell the user how things stand.
#include <cstdint>
#include <string>

#include "core/app.h"

namespace rv {

// Replaces the message line of the line's window.
void SetMessage(App& app, Line line, const std::string& text);
// The same for a writer that may run while the program ends: a window that is
// no longer open takes nothing.
void ShowInMessageLine(App& app, Line line, const std::string& text);
// The message line as the flows compare it: spaces trimmed.
std::string TrimmedMessage(App& app, Line line);
// Appends at the end of the results log; no separator is added.
void AppendLog(App& app, Line line, const std::string& text);
// Red, purple or forest green with equal chance, the generator reseeded from
// the clock each time: the colour of a good check or a new address.
uint32_t RandomMessageColor(App& app);
// A writer's usual pair: the message line first, then the log line.
void Report(App& app, Line line, const std::string& message, const std::string& logText);

}  // namespace rv
