/*
 * Fetches the provider's small pages and turns each into a label, a web panel or a notice. Each
 * worker reads its address through PageUrls from app.config.provider and fetches it with a short
 * time-out. It then takes its fields from the text between 【】 and [] or after an end_time marker.
 * An empty or failed fetch ends in a fixed failure notice or caption. WireProviderPages hooks the
 * workers to the expiry label, TopUpWindow's creation and the app's hooks, and StartWorker runs
 * each one off the UI thread.
 */
#include "dynamic/provider_pages.h"

#include "core/app.h"
#include "core/control_text.h"
#include "core/controls.h"
#include "core/notice_box.h"
#include "iplookup/http_client.h"
#include "iplookup/text_between.h"
#include "platform/shell.h"
#include "platform/url_encode.h"

namespace rv {

namespace {

// Time-outs in seconds; the version check and both panel loaders fetch the switch page, so all
// three use kSwitchPageSeconds.
constexpr int kAccountQuerySeconds = 3;
constexpr int kSwitchPageSeconds = 2;
constexpr int kTutorialSeconds = 3;

constexpr char kVersionTitle[] = "最新版本查询结果";

// Every notice of these pages: one OK button and no icon.
void PlainNotice(App& app, const std::string& text, const std::string& title) {
  NoticeBox(app, text, kMbOk, title);
}

// A provider page as the program's text; empty on any failure.
std::string FetchPage(App& app, const std::string& url, int timeoutSeconds) {
  return PageTextFromGbk(FetchUrl(app, url, timeoutSeconds));
}

void OpenWebLink(App& app, const std::string& link) {
  if (ShellApi* shell = app.platform.shell; shell && IsWebLink(link)) shell->Open(link);
}

// Days since 1970-01-01 to year, month, day of the proleptic Gregorian calendar.
void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
  // Shifts the epoch to 0000-03-01 so that each year ends with February and its leap day. Day 0
  // traces to era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and mp 10, giving day 1, month
  // 1 and year 369 + 1600 + 1 = 1970.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

// The panel shows the page when the switch page names a latest version, else
// it is hidden and the label under it shows.
void DecidePanel(Form& window, const std::string& switchText, const std::string& pageUrl) {
  if (TextBetween(switchText, "【", "】").empty()) {
    window.SetVisible(kWebPanel, false);
  } else {
    window.SetText(kWebPanel, pageUrl);
  }
}

}  // namespace

ProviderPageUrls PageUrls(const App& app) {
  const ProviderEndpoints& e = app.config.provider;
  return {e.switchPage, e.noticePage, e.topUpPage, e.tutorialPage, e.accountQueryFirst, e.accountQueryMiddle};
}

std::string AccountQueryUrl(const ProviderPageUrls& urls, std::string_view user, std::string_view password) {
  // For user " bob " and password "a&b" the result is start + "bob" + middle + "a%26b".
  return urls.accountQueryStart + UrlEncode(TrimSpaces(user)) + urls.accountQueryMiddle +
         UrlEncode(TrimSpaces(password));
}

std::optional<int64_t> EndTimeOf(std::string_view reply) {
  constexpr std::string_view kMarker = "end_time\":";
  const size_t at = reply.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  // The value runs to the next double quote, which for an unquoted number is the opening quote of
  // the following key. In `"end_time": 1700000000,"x"` the slice is ` 1700000000,`; the space is
  // skipped and the digits stop at the comma.
  std::string_view value = reply.substr(at + kMarker.size());
  const size_t quote = value.find('"');
  if (quote == std::string_view::npos) return std::nullopt;
  value = value.substr(0, quote);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  int64_t seconds = 0;
  size_t digits = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    // Past 15 digits the date lies beyond the year 9999 anyway.
    if (++digits > 15) return std::nullopt;
    // With at most 15 digits the value stays below 10^15, far under the int64 limit, so this
    // cannot overflow.
    seconds = seconds * 10 + (c - '0');
  }
  if (digits == 0) return std::nullopt;
  return seconds;
}

std::optional<std::string> ExpiryCaption(int64_t secondsSince1970) {
  constexpr int64_t kUtc8 = 8 * 3600;
  constexpr int64_t kDay = 86400;
  if (secondsSince1970 < 0) return std::nullopt;
  const int64_t local = secondsSince1970 + kUtc8;
  int64_t year = 0;
  int month = 0, day = 0;
  // Adding 8 hours before splitting into days gives the UTC+8 date. For 0 seconds, local is 28800:
  // day 0 is 1970-01-01 and the remainder is 8:00:00, so the caption is 1970年1月1日8时.
  CivilFromDays(local / kDay, &year, &month, &day);
  if (year > 9999) return std::nullopt;
  const int64_t inDay = local % kDay;
  const int hour = static_cast<int>(inDay / 3600), minute = static_cast<int>(inDay / 60 % 60),
            second = static_cast<int>(inDay % 60);
  std::string text = std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
  // Once the seconds are non-zero all three parts appear, so 8:00:05 reads 8时0分5秒; midnight shows
  // the date alone.
  if (second != 0) {
    text += std::to_string(hour) + "时" + std::to_string(minute) + "分" + std::to_string(second) + "秒";
  } else if (minute != 0) {
    text += std::to_string(hour) + "时" + std::to_string(minute) + "分";
  } else if (hour != 0) {
    text += std::to_string(hour) + "时";
  }
  return text;
}

bool IsNewerVersion(std::string_view latest, std::string_view current) {
  // "7.9" against "7.8" differs by 0.1 and counts as newer; equal texts differ by 0 and do not.
  return DecimalValue(latest) - DecimalValue(current) > 0.0000001;
}

bool IsWebLink(std::string_view link) { return IsFetchableUrl(link); }

void AccountExpiryQuery(App& app) {
  Form* window = app.forms.Find(ctl::kDynamicWindow);
  if (!window) return;
  const std::string user = window->Text(ctl::kUser), password = window->Text(ctl::kPassword);
  if (user.empty() || password.empty()) {
    PlainNotice(app, "请先在左边填好已开通的【用户名和密码】，再查询剩余时间！", "【用户名和密码】未填写提示！");
    return;
  }
  // The address holds the password: it goes to the request and nowhere else.
  const std::string reply =
      FetchPage(app, AccountQueryUrl(PageUrls(app), user, password), kAccountQuerySeconds);
  std::optional<std::string> caption;
  // No parsable end time, or an end past 9999, leaves the caption empty. The label then shows
  // kExpiryFailed, which StartExpiryQueryIfNoDate treats as no date, so the next connect queries
  // again.
  if (std::optional<int64_t> end = EndTimeOf(reply)) caption = ExpiryCaption(*end);
  window->SetText(ctl::kExpiryLabel, caption.value_or(kExpiryFailed));
}

void VersionCheck(App& app) {
  const std::string page = FetchPage(app, PageUrls(app).switchPage, kSwitchPageSeconds);
  // An empty version covers both a failed fetch and a page with nothing between 【】.
  const std::string latest = TextBetween(page, "【", "】");
  const std::string link = TextBetween(page, "[", "]");
  if (latest.empty()) {
    PlainNotice(app, "最新版本查询失败，请稍后再试！", kVersionTitle);
  } else if (IsNewerVersion(latest)) {
    PlainNotice(app, "最新版本为" + latest + "版，请确定后在弹出的网址直接下载保存使用！", kVersionTitle);
    OpenWebLink(app, link);
  } else {
    PlainNotice(app, "最新版本为" + latest + "版，您使用的版本已是最新！", kVersionTitle);
  }
}

void DownloadAddressQuery(App& app) {
  const std::string page = FetchPage(app, PageUrls(app).tutorialPage, kTutorialSeconds);
  const std::string link = TextBetween(page, "【", "】");
  // A link opens only when the page was fetched and has a web address between 【】; the page's []
  // text is then the message. Anything else gets the fixed failure notice.
  if (!page.empty() && IsWebLink(link)) {
    OpenWebLink(app, link);
    PlainNotice(app, TextBetween(page, "[", "]"), "下载提示：");
    return;
  }
  PlainNotice(app, "无法下载，原因：网速原因或下载站出问题，请联系客服说明索要视频教程或稍后再下载！",
              "下载地址出错了");
}

void NoticePanelLoader(App& app) {
  Form* window = app.forms.Find(ctl::kDynamicWindow);
  if (!window) return;
  const ProviderPageUrls urls = PageUrls(app);
  const std::string page = TrimSpaces(FetchPage(app, urls.switchPage, kSwitchPageSeconds));
  DecidePanel(*window, page, urls.noticePage);
}

void TopUpPageLoader(App& app, Form& topUpWindow) {
  const ProviderPageUrls urls = PageUrls(app);
  DecidePanel(topUpWindow, FetchPage(app, urls.switchPage, kSwitchPageSeconds), urls.topUpPage);
}

void StartExpiryQueryIfNoDate(App& app) {
  Form* window = app.forms.Find(ctl::kDynamicWindow);
  if (!window) return;
  const std::string caption = window->Text(ctl::kExpiryLabel);
  if (caption == kExpiryNotAsked || caption == kExpiryFailed) app.StartWorker([&app] { AccountExpiryQuery(app); });
}

void WireProviderPages(App& app) {
  auto worker = [&app](void (*routine)(App&)) {
    return [&app, routine](const EventArgs&) { app.StartWorker([&app, routine] { routine(app); }); };
  };
  app.forms.On(ctl::kDynamicWindow, ctl::kExpiryLabel, kEvLeftButtonDown, worker(AccountExpiryQuery));
  app.forms.On(ctl::kTopUpWindow, "", kEvCreated, [&app](const EventArgs& e) {
    Form* window = e.form;
    app.StartWorker([&app, window] { TopUpPageLoader(app, *window); });
  });
  app.hooks.noticePanelStart = [](App& a) { a.StartWorker([&a] { NoticePanelLoader(a); }); };
  // The connect hook is no worker itself: it reads the label on the calling thread and starts a
  // worker only when no date is shown.
  app.hooks.accountExpiryQuery = StartExpiryQueryIfNoDate;
}

}  // namespace rv
