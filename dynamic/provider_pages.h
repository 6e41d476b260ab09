#pragma once
// The provider's small pages besides the server list: the account's expiry
// date, the latest program version, the tutorial's download link and the two
// web panels (the notice panel of DynamicLineWindow, the top-up page of
// TopUpWindow). Each runs as a worker and shows its result in its own label,
// panel or notice.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/controls.h"

namespace rv {

struct App;
class Form;

inline constexpr char kCurrentVersion[] = "7.8";

inline constexpr char kExpiryNotAsked[] = "点击查询";
inline constexpr char kExpiryFailed[] = "暂无法查询，请稍后再试！";
// The web panel has the same name in DynamicLineWindow and TopUpWindow.
inline constexpr const char* kWebPanel = ctl::kNoticePanel;

// The provider's addresses the workers ask.
struct ProviderPageUrls {
  std::string switchPage;    // latest version between 【】, its link between []
  std::string noticePage;    // shown in DynamicLineWindow's panel
  std::string topUpPage;     // shown in TopUpWindow
  std::string tutorialPage;  // download link between 【】, a message between []
  std::string accountQueryStart, accountQueryMiddle;  // + user, + middle, + password
};
ProviderPageUrls PageUrls(const App& app);

// The account-query address for the typed user name and password (trimmed,
// each percent-encoded so that a "&" or "#" in a password stays in its field).
std::string AccountQueryUrl(const ProviderPageUrls& urls, std::string_view user, std::string_view password);

// The account's end in seconds since 1970 from the query's reply: the digits
// after `end_time":` (before the next double quote); nullopt when the marker,
// the closing quote or the digits are missing.
std::optional<int64_t> EndTimeOf(std::string_view reply);
// The end as the date-time of UTC+8: "2027年1月1日8时", with minutes and
// seconds only as far as they are not 0. nullopt past the year 9999.
std::optional<std::string> ExpiryCaption(int64_t secondsSince1970);

// Whether a version text counts as newer than this program's: as decimal
// numbers, by more than 0.0000001; a text that is no number counts as 0.
bool IsNewerVersion(std::string_view latest, std::string_view current = kCurrentVersion);

// A link from a provider page is handed to the shell only when it is a web
// address: the shell would as readily start a program named by the page.
bool IsWebLink(std::string_view link);

// The workers, each on the calling thread.
void AccountExpiryQuery(App& app);
void VersionCheck(App& app);
void DownloadAddressQuery(App& app);
void NoticePanelLoader(App& app);
void TopUpPageLoader(App& app, Form& topUpWindow);

// The expiry query as the connect starts it: only while no date is shown.
void StartExpiryQueryIfNoDate(App& app);

// The label, TopUpWindow's creation and the hooks of DynamicLineWindow's
// creation and the dynamic connect. (The menu items that run the version
// check and the download query are wired with the other menu items.)
void WireProviderPages(App& app);

}  // namespace rv
