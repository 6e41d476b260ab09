#pragma once
// Names of the windows and of the controls that the program's code reads,
// writes and wires, as the window tables (ui/window_*.cpp) declare them. Code
// names a window or control through these; the tables and the tests that
// check the tables against the program's texts spell them out on their own.
namespace rv::ctl {

// ---- windows -------------------------------------------------------------------
inline constexpr const char* kStaticWindow = "StaticLineWindow";
inline constexpr const char* kDynamicWindow = "DynamicLineWindow";
inline constexpr const char* kAdvancedWindow = "AdvancedSettingsWindow";
inline constexpr const char* kTopUpWindow = "TopUpWindow";
inline constexpr const char* kDialErrorHelpWindow = "DialErrorHelpWindow";
inline constexpr const char* kStaticPictureHelpWindow = "StaticPictureHelpWindow";
inline constexpr const char* kDynamicPictureHelpWindow = "DynamicPictureHelpWindow";

// ---- the main windows (the same name means the same control in both) ------------
// Account and tunnel.
inline constexpr const char* kServer = "编辑框_服务器地址";  // static line only
inline constexpr const char* kUser = "编辑框_用户名";
inline constexpr const char* kPassword = "编辑框_密码";
inline constexpr const char* kPptp = "单选框_PPTP";
inline constexpr const char* kL2tp = "单选框_L2TP";
inline constexpr const char* kSstp = "单选框_SSTP";
// Connect, disconnect, message line and results log.
inline constexpr const char* kConnect = "按钮_连接";
inline constexpr const char* kDisconnect = "按钮_断开";
inline constexpr const char* kMessageLine = "编辑框_接收信息";
inline constexpr const char* kResultsLog = "编辑框_列表结果显示";
inline constexpr const char* kSaveResults = "按钮_保存结果";
inline constexpr const char* kClearResults = "按钮_清空结果";
inline constexpr const char* kQueryIp = "按钮_查询当前ip";
// Supervision options (the dynamic line keeps several on AdvancedSettingsWindow too).
inline constexpr const char* kDropTest = "按钮_测试";
inline constexpr const char* kMonitorInterval = "编辑框_监控时间秒";
inline constexpr const char* kMonitorCount = "编辑框_监控计次";
inline constexpr const char* kReconnectPeriod = "编辑框_连断时间秒";
inline constexpr const char* kReconnectCount = "编辑框_连断计次";
inline constexpr const char* kClearBrowser = "选择框_IE缓存和cookie";
inline constexpr const char* kRecordIp = "选择框_记录每次连接ip";
inline constexpr const char* kTimedReconnect = "选择框_定时连断";
inline constexpr const char* kRedialOnDrop = "选择框_掉线重拨";
inline constexpr const char* kCutNetworkOnDrop = "选择框_是否断网";
inline constexpr const char* kAlarmOnDrop = "选择框_掉线音效";
// Network environment and help.
inline constexpr const char* kEnableNetwork = "按钮_启用本地网络";
inline constexpr const char* kDisableNetwork = "按钮_禁用本地网络";
inline constexpr const char* kRepairFault = "按钮_修复故障";
inline constexpr const char* kDialErrorHelp = "按钮_拨号问题汇总";
inline constexpr const char* kMoreFeatures = "按钮_更多功能定制";  // static line only
inline constexpr const char* kStatusBar = "状态条1";
inline constexpr const char* kBalloon = "气球提示框1";

// ---- DynamicLineWindow (and its copies on AdvancedSettingsWindow) -----------------
inline constexpr const char* kBanner = "图片框1";
inline constexpr const char* kSearchInput = "编辑框_搜索输入";
inline constexpr const char* kSearch = "按钮_搜索";
inline constexpr const char* kRefreshServerList = "按钮_刷新服务器列表";
inline constexpr const char* kServerList1 = "超级列表框_线路超级列表1";
inline constexpr const char* kServerList2 = "超级列表框_线路超级列表2";
inline constexpr const char* kExpiryLabel = "标签_用户过期时间查询";
inline constexpr const char* kTrayOnConnect = "选择框_连接成功系统托盘";
inline constexpr const char* kAdvancedSettings = "按钮_高级设置";
inline constexpr const char* kNoticePanel = "互联网浏览器1";
inline constexpr const char* kNoticeFallback = "标签1";  // under the notice panel
inline constexpr const char* kListCycling = "选择框_服务器列表拨号";
inline constexpr const char* kDuplicateFilter = "选择框_启动过滤重复ip";
inline constexpr const char* kCompareFourParts = "单选框_四组";
inline constexpr const char* kCompareThreeParts = "单选框_分析IP前三组";
inline constexpr const char* kAlwaysOnTop = "选择框_总在最前";
inline constexpr const char* kPhoneHelp = "按钮_模拟器使用咨询";
inline constexpr const char* kSaveSettings = "按钮_记住所有配置";
inline constexpr const char* kHotkey = "选择框_热键";
inline constexpr const char* kHotkeyLabel = "标签_热键标签";

// ---- layout: group boxes and captions of the two dynamic-line windows -------------
inline constexpr const char* kGroup1 = "分组框1";
inline constexpr const char* kGroup2 = "分组框2";
inline constexpr const char* kGroup3 = "分组框3";
inline constexpr const char* kGroup4 = "分组框4";
inline constexpr const char* kGroup5 = "分组框5";
inline constexpr const char* kGroup6 = "分组框6";
inline constexpr const char* kGroup7 = "分组框7";
inline constexpr const char* kGroup8 = "分组框8";
inline constexpr const char* kGroup10 = "分组框10";
inline constexpr const char* kGroup11 = "分组框11";
inline constexpr const char* kGroup12 = "分组框12";
inline constexpr const char* kGroup13 = "分组框13";
inline constexpr const char* kGroup14 = "分组框14";
inline constexpr const char* kCaption1 = "透明标签1";
inline constexpr const char* kCaption2 = "透明标签2";
inline constexpr const char* kCaption3 = "透明标签3";
inline constexpr const char* kCaption4 = "透明标签4";
inline constexpr const char* kCaption5 = "透明标签5";
inline constexpr const char* kCaption8 = "透明标签8";
inline constexpr const char* kCaption9 = "透明标签9";
inline constexpr const char* kCaption10 = "透明标签10";
inline constexpr const char* kCaption11 = "透明标签11";
inline constexpr const char* kCaption12 = "透明标签12";
inline constexpr const char* kCaption13 = "透明标签13";
inline constexpr const char* kCaption14 = "透明标签14";
inline constexpr const char* kCaption15 = "透明标签15";
inline constexpr const char* kCaption16 = "透明标签16";
inline constexpr const char* kCaption17 = "透明标签17";
inline constexpr const char* kCaption18 = "透明标签18";
inline constexpr const char* kCaption19 = "透明标签19";
inline constexpr const char* kCaption20 = "透明标签20";

}  // namespace rv::ctl
