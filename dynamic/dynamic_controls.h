#pragma once
// Names of DynamicLineWindow's own controls that its connect, cycle and
// duplicate filter use (the controls both main windows share are in
// supervision/controls.h).
namespace rv::ctl {

inline constexpr const char* kListCycling = "选择框_服务器列表拨号";
inline constexpr const char* kDuplicateFilter = "选择框_启动过滤重复ip";
inline constexpr const char* kFourGroups = "单选框_四组";
inline constexpr const char* kThreeGroups = "单选框_分析IP前三组";
inline constexpr const char* kTrayOnConnect = "选择框_连接成功系统托盘";
inline constexpr const char* kExpiryLabel = "标签_用户过期时间查询";
inline constexpr const char* kHotkeyLabel = "标签_热键标签";

// Columns of a server row.
inline constexpr int kColumnStatus = 2;
inline constexpr int kColumnAddress = 3;

}  // namespace rv::ctl
