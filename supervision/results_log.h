#pragma once
// The results log of a main window exported to a dated text file beside the
// program, and emptied. The message-line and log writers are in
// core/message_line.h.
#include <string>

#include "core/app.h"
#include "core/message_line.h"
#include "platform/runtime.h"

namespace rv {

// "2025年3月5日" followed by "14时7分9秒", "14时7分" or "14时" as far as
// the time is not zero.
std::string DateText(const LocalTime& t);
// "tavrik结果保存文件" (static) or "运行结果" (dynamic) + date text + ".txt".
std::string ExportFileName(Line line, const LocalTime& t);

// Workers of 按钮_保存结果 and 按钮_清空结果.
void SaveResults(App& app, Line line);
void ClearResults(App& app, Line line);

}  // namespace rv
