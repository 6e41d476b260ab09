/*
 * Routes text to the message line or results log of the main window that a Line names, picks a
 * message colour, and pairs a message with its log entry.
 */
#include "core/message_line.h"

#include <random>

#include "core/control_text.h"
#include "core/controls.h"

namespace rv {

void SetMessage(App& app, Line line, const std::string& text) {
  app.Window(line).SetText(ctl::kMessageLine, text);
}

void ShowInMessageLine(App& app, Line line, const std::string& text) {
  // Looks the form up by name and writes only when Find returns one.
  const char* window = line == Line::Static ? ctl::kStaticWindow : ctl::kDynamicWindow;
  if (Form* form = app.forms.Find(window)) form->SetText(ctl::kMessageLine, text);
}

std::string TrimmedMessage(App& app, Line line) {
  return TrimSpaces(app.Window(line).Text(ctl::kMessageLine));
}

void AppendLog(App& app, Line line, const std::string& text) {
  app.Window(line).Append(ctl::kResultsLog, text);
}

uint32_t RandomMessageColor(App& app) {
  static constexpr uint32_t kColors[] = {kRed, kPurple, kForestGreen};
  std::mt19937 generator(static_cast<uint32_t>(app.rt().NowMs()));
  // The range 0 to 2 must match the three entries of kColors.
  return kColors[std::uniform_int_distribution<int>(0, 2)(generator)];
}

void Report(App& app, Line line, const std::string& message, const std::string& logText) {
  SetMessage(app, line, message);
  AppendLog(app, line, logText);
}

}  // namespace rv
