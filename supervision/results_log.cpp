/*
 * Builds a dated export name from the line and the local time, writes the window's results log as
 * GBK bytes into the program's directory, and reports in a notice box whether the write succeeded;
 * clearing just empties the log box.
 */
#include "supervision/results_log.h"

#include <cstdio>

#include "core/control_text.h"
#include "core/controls.h"
#include "core/notice_box.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace rv {

std::string DateText(const LocalTime& t) {
  char buffer[96];
  int n = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", t.year, t.month, t.day);
  std::string text(buffer, static_cast<size_t>(n));
  // Only trailing zero parts are dropped: 14:00:09 gives "14时0分9秒", 14:07:00 gives "14时7分", and
  // midnight gives the date alone.
  if (t.second != 0)
    n = std::snprintf(buffer, sizeof buffer, "%d时%d分%d秒", t.hour, t.minute, t.second);
  else if (t.minute != 0)
    n = std::snprintf(buffer, sizeof buffer, "%d时%d分", t.hour, t.minute);
  else if (t.hour != 0)
    n = std::snprintf(buffer, sizeof buffer, "%d时", t.hour);
  else
    n = 0;
  // When every time part is zero, n is 0 and nothing is appended.
  return text.append(buffer, static_cast<size_t>(n));
}

namespace {

const char* FileStem(Line line) { return line == Line::Static ? "tavrik结果保存文件" : "运行结果"; }

}  // namespace

std::string ExportFileName(Line line, const LocalTime& t) {
  return FileStem(line) + DateText(t) + ".txt";
}

void SaveResults(App& app, Line line) {
  const std::string name = ExportFileName(line, app.rt().LocalNow());
  FilesApi& files = *app.platform.files;
  // The edit box holds CR LF already; the file gets the same text in GBK,
  // without a byte-order mark or a terminating zero.
  const std::string bytes = Utf8ToGbkBytes(app.Window(line).Text(ctl::kResultsLog));
  // The name comes from the current time, so a second export within the same second overwrites the
  // first.
  const bool written = files.WriteWhole(files.ProgramDir() + "\\" + name, bytes);
  const std::string text =
      written ? "生成txt文本已成功，请查看本软件所在目录，名称为【" + name + "】的文件！"
              : "生成txt文本失败！无法写入本软件所在目录下名称为【" + name +
                    "】的文件，请检查该目录是否可以写入、文件是否被其它程序占用，然后再试！";
  NoticeBox(app, text, 0u, std::string("导出成功"));
}

void ClearResults(App& app, Line line) { app.Window(line).SetText(ctl::kResultsLog, ""); }

}  // namespace rv
