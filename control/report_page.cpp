/*
 * Builds the report page as one HTML string. It holds a status table and, when a ledger summary is
 * given, the window figures, two SVG bar charts and the table of last addresses. Text taken from
 * the status or the ledger goes through Html before it is written. Numbers go through N and
 * Percent only. Svg draws any Bars value, and PerHour and RotationTimes fill one from the summary.
 */
#include "control/report_page.h"

#include <algorithm>

namespace rv {

namespace {

// These are chart sizes in pixels. The plot is the width minus the left scale margin and an 8 px
// right margin, so 668 px wide. It is the height minus the bottom label band and a 10 px top
// margin, so 146 px tall.
constexpr int kChartWidth = 720, kChartHeight = 180, kChartLeft = 44, kChartBottom = 24;

// Escapes byte by byte. The five markup characters are replaced, and the bytes of multi-byte UTF-8
// text pass through unchanged.
std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string N(int64_t n) { return std::to_string(n); }

// An unknown state gives an empty string, and StatusTable then shows the raw state name alone.
const char* StateWords(const std::string& state) {
  if (state == "idle") return "未连接";
  if (state == "dialing") return "正在拨号";
  if (state == "connected") return "已连接";
  if (state == "redialing") return "正在重拨";
  if (state == "rotating") return "正在换IP";
  if (state == "stopping") return "正在断开";
  return "";
}

// A bar chart: one bar a value, `labels` under some of them, a scale on the left.
struct Bars {
  std::vector<int64_t> values, second;  // `second` stacked on top (repeats), may be empty
  std::vector<std::string> labels;      // one a bar; empty strings are skipped
  std::string unit, title, firstColour = "#2f7ed8", secondColour = "#e4572e";
};

std::string Svg(const Bars& b) {
  // top starts at 1, so the scale divisions below never divide by zero. It becomes the tallest
  // stacked bar, a value plus its second value.
  int64_t top = 1;
  for (size_t i = 0; i < b.values.size(); ++i)
    top = std::max(top, b.values[i] + (i < b.second.size() ? b.second[i] : 0));
  const int plotW = kChartWidth - kChartLeft - 8, plotH = kChartHeight - kChartBottom - 10;
  // n is at least 1, so an empty chart still gets a slot width. With 24 bars, slot is 668 / 24 =
  // 27 and bar is 27 * 3 / 4 = 20.
  const int n = std::max<int>(1, static_cast<int>(b.values.size()));
  const int slot = plotW / n, bar = std::max(1, slot * 3 / 4);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kChartWidth) + "\" height=\"" +
                    N(kChartHeight) + "\" role=\"img\" aria-label=\"" + Html(b.title) + "\">";
  const int baseY = 10 + plotH;
  svg += "<line x1=\"" + N(kChartLeft) + "\" y1=\"" + N(baseY) + "\" x2=\"" + N(kChartWidth - 8) + "\" y2=\"" +
         N(baseY) + "\" stroke=\"#888\"/>";
  // Draws three scale marks at 0, half of top and top. With top 7 they read 0, 3 and 7 because of
  // integer division. Grid lines are drawn only for steps 1 and 2, since the base line already
  // stands at step 0.
  for (int step = 0; step <= 2; ++step) {
    const int64_t value = top * step / 2;
    const int y = baseY - static_cast<int>(int64_t{plotH} * step / 2);
    svg += "<text x=\"" + N(kChartLeft - 6) + "\" y=\"" + N(y + 4) + "\" text-anchor=\"end\">" + N(value) +
           Html(b.unit) + "</text>";
    if (step) svg += "<line x1=\"" + N(kChartLeft) + "\" y1=\"" + N(y) + "\" x2=\"" + N(kChartWidth - 8) +
                     "\" y2=\"" + N(y) + "\" stroke=\"#ddd\"/>";
  }
  for (size_t i = 0; i < b.values.size(); ++i) {
    const int x = kChartLeft + static_cast<int>(i) * slot + (slot - bar) / 2;
    int y = baseY;
    const auto rect = [&](int64_t value, const std::string& colour) {
      // Heights are truncated, so a value below one pixel draws nothing. y climbs by each drawn
      // height, which stacks the second rect on the first. With top 40 and plotH 146, a value of 1
      // gives 3 px.
      const int h = static_cast<int>(value * plotH / top);
      if (h <= 0) return;
      y -= h;
      svg += "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(bar) + "\" height=\"" + N(h) +
             "\" fill=\"" + colour + "\"/>";
    };
    rect(b.values[i], b.firstColour);
    if (i < b.second.size()) rect(b.second[i], b.secondColour);
    if (i < b.labels.size() && !b.labels[i].empty())
      svg += "<text x=\"" + N(x + bar / 2) + "\" y=\"" + N(kChartHeight - 6) + "\" text-anchor=\"middle\">" +
             Html(b.labels[i]) + "</text>";
  }
  return svg + "</svg>";
}

// New and repeat addresses in each of the last 24 hours, the current one last.
Bars PerHour(const LedgerSummary& ledger) {
  Bars b;
  b.title = "每小时IP数";
  b.values.assign(ledger.newPerHour.begin(), ledger.newPerHour.end());
  b.second.assign(ledger.repeatsPerHour.begin(), ledger.repeatsPerHour.end());
  for (int i = 0; i < kReportHours; ++i) {
    // Bar i is the hour that lies kReportHours - 1 - i hours before now. The double modulo keeps
    // negatives in 0..23. With 24 bars at hour 2, bar 0 gives (2 - 23) % 24 = -21, plus 24 = 3.
    const int hour = ((ledger.now.hour - (kReportHours - 1 - i)) % 24 + 24) % 24;
    // Only every third bar and the last one get an hour label, so the labels do not overlap.
    b.labels.push_back(i % 3 == 2 || i == kReportHours - 1 ? N(hour) + "时" : "");
  }
  return b;
}

// Seconds from the dial to the address, for the last 50 addresses.
Bars RotationTimes(const std::vector<LedgerRow>& last) {
  Bars b;
  b.title = "换IP用时";
  b.unit = "秒";
  for (size_t i = 0; i < last.size(); ++i) {
    // Negative times count as 0, and the rest round to the nearest second: 1499 ms gives 1 and
    // 1500 ms gives 2.
    const int64_t seconds = (std::max<int64_t>(last[i].tookMs, 0) + 500) / 1000;
    (last[i].repeat ? b.second : b.values).push_back(seconds);
    (last[i].repeat ? b.values : b.second).push_back(0);
    // Bars are numbered from 1 with a label on every tenth bar: 1, 11, 21 and so on.
    b.labels.push_back(i % 10 == 0 ? N(static_cast<int64_t>(i + 1)) : "");
  }
  return b;
}

std::string StatusTable(const ControlStatus& s) {
  std::string state = StateWords(s.state);
  std::string html = "<table class=\"kv\">";
  const auto row = [&html](const char* name, const std::string& value) {
    html += "<tr><th>" + std::string(name) + "</th><td>" + Html(value) + "</td></tr>";
  };
  row("线路", s.edition == "dynamic" ? "动态线路" : "静态线路");
  // Known states show the words with the raw name in brackets; unknown ones show the raw name.
  row("状态", state.empty() ? s.state : state + "（" + s.state + "）");
  row("服务器", s.server + (s.city.empty() ? "" : "（" + s.city + "）"));
  row("协议", s.protocol);
  row("当前IP", s.address.empty() ? "-" : s.address + (s.region.empty() ? "" : "，" + s.region));
  row("连接时间", s.connectedSince.value_or("-"));
  row("换IP次数", N(s.rotations));
  return html + "</table>";
}

std::string LastTable(const std::vector<LedgerRow>& last) {
  std::string html = "<table class=\"rows\"><tr><th>时间</th><th>IP</th><th>地区</th><th>服务器</th>"
                     "<th>结果</th><th>用时</th></tr>";
  // Walks the vector from its end, so the vector's last row becomes the table's first.
  for (auto it = last.rbegin(); it != last.rend(); ++it) {
    const LedgerRow& r = *it;
    html += std::string("<tr") + (r.repeat ? " class=\"repeat\"" : "") + "><td>" + Html(IsoTime(r.time)) +
            "</td><td>" + Html(r.address) + "</td><td>" + Html(r.region) + "</td><td>" + Html(r.server) +
            "</td><td>" + (r.repeat ? "重复" : "新IP") + "</td><td>" + Html(N(r.tookMs)) + " ms</td></tr>";
  }
  return html + "</table>";
}

}  // namespace

// Recomputes the whole summary from every row and keeps only its window figures.
WindowFigures FiguresOf(const LedgerView& ledger) { return SummaryOf(ledger.rows, ledger.days, ledger.now).window; }

std::string Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return "-";
  // Rounds half up to per mille. For example, 1 of 8 gives (1000 + 4) / 8 = 125, printed as 12.5%.
  const int64_t perMille = (part * 1000 + whole / 2) / whole;
  return N(perMille / 10) + "." + N(perMille % 10) + "%";
}

std::string ReportPage(const ControlStatus& status, const LedgerSummary* ledger) {
  std::string html =
      "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"refresh\" content=\"" + N(kReportRefreshS) + "\">"
      "<title>换IP报告</title><style>"
      "body{font-family:sans-serif;margin:16px;color:#222;background:#fafafa}"
      "h1{font-size:20px}h2{font-size:16px;margin-top:20px}"
      "table{border-collapse:collapse;font-size:13px}th,td{border:1px solid #ccc;padding:3px 8px;text-align:left}"
      "th{background:#eee}tr.repeat td{color:#b03a1e}.kv th{width:90px}"
      "svg{background:#fff;border:1px solid #ccc;font-size:11px}"
      ".figures span{display:inline-block;margin-right:24px;font-size:15px}.figures b{font-size:20px}"
      ".key span{display:inline-block;width:10px;height:10px;margin:0 4px 0 12px}"
      "</style></head><body><h1>换IP报告</h1>";
  html += "<h2>线路状态</h2>" + StatusTable(status);
  // With no ledger, the page ends after the status table with a note on how to turn the ledger on.
  if (!ledger) return html + "<p>IP 记录簿没有开启（rovanta-control.ini 的 [Ledger] 中设 Enabled=1）。</p></body></html>";

  const WindowFigures& f = ledger->window;
  // Shows at least 1 day even when the ledger reports 0 or less.
  html += "<h2>最近 " + N(std::max(ledger->days, 1)) + " 天</h2><p class=\"figures\">";
  html += "<span>不同IP <b>" + N(f.uniqueAddresses) + "</b></span>";
  html += "<span>不同前三段 <b>" + N(f.uniqueThreeGroups) + "</b></span>";
  html += "<span>重复率 <b>" + Percent(f.repeats, f.rows) + "</b>（" + N(f.repeats) + " / " + N(f.rows) + "）</span></p>";

  const std::vector<LedgerRow>& last = ledger->last;
  const size_t count = last.size();
  // The key's two colours match the default firstColour and secondColour of Bars.
  html += "<h2>每小时IP数（最近 24 小时）</h2>"
          "<p class=\"key\"><span style=\"background:#2f7ed8\"></span>新IP<span style=\"background:#e4572e\">"
          "</span>重复IP</p>" +
          Svg(PerHour(*ledger));
  html += "<h2>换IP用时（最近 " + N(static_cast<int64_t>(count)) + " 个IP，从拨号到得到IP）</h2>" +
          Svg(RotationTimes(last));
  html += "<h2>最近 " + N(static_cast<int64_t>(count)) + " 个IP</h2>" + LastTable(last);
  return html + "</body></html>";
}

}  // namespace rv
