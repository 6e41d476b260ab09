// The dynamic line's settings file: what a first start shows, what a save
// writes, what the next start loads, and a save that cannot write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/file_bytes.h"
#include "dynamic/settings_file.h"
#include "platform/codepage.h"
#include "support/settings_file_text.h"
#include "support/world.h"
#include "ui/menu_actions.h"

namespace rv {
namespace {

using test::World;

constexpr const char* kDynamic = "DynamicLineWindow";
constexpr const char* kMessage = "编辑框_接收信息";
constexpr const char* kLog = "编辑框_列表结果显示";
// Button that saves the settings; on success the message box shows kSettingsSavedText.
constexpr const char* kSave = "按钮_记住所有配置";

using test::WriteSettingsText;

std::string FilePath(World& w) { return test::SettingsFilePath(w); }

// An item of the file as the program reads it, in UTF-8.
std::string Item(World& w, const char* section, const char* key) {
  // Reads through the same profile API that the program uses. The section and key are passed as
  // GBK bytes with a 1024-byte buffer, and the result is turned back into UTF-8.
  return GbkBytesToUtf8(w.profile.ReadString(FilePath(w), section, Utf8ToGbkBytes(key), 1024));
}

void SaveAndWait(World& w) {
  w.Click(kDynamic, kSave);
  // Fails the test unless the confirmation appears within 5000 ms of virtual time.
  ASSERT_TRUE(w.RunUntilText(kDynamic, kMessage, kSettingsSavedText, 5000));
}

// The file a save writes with the form's defaults.
constexpr char kDefaultFile[] =
    "[1]\r\n是否已生成配置=是\r\n[2]\r\n服务器地址=\r\n[3]\r\n用户名=\r\n[4]\r\n密码=\r\n[5]\r\n协议=L2TP\r\n"
    "[6]\r\n定时连断=否\r\n[7]\r\n定时设置=60\r\n[8]\r\n监控音效=否\r\n[9]\r\n是否断网=否\r\n[10]\r\n监控频率=2\r\n"
    "[11]\r\n记录每次换ip=是\r\n[12]\r\n启用服务器列表=否\r\n[14]\r\n掉线重拨=是\r\n[15]\r\n过滤重复ip=否\r\n"
    "[16]\r\nIE缓存和cookie=否\r\n[17]\r\n系统托盘=否\r\n[18]\r\n分析IP段位=4\r\n[19]\r\n总在最前=否\r\n"
    "[20]\r\n热键设置=否\r\n";

// Files in the program's folder other than the server list the test world
// puts there for the dynamic window.
long FilesBesideTheProgram(const World& w) {
  // A temporary file left behind by a save would push this count above 1.
  long n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(w.programDir))
    if (entry.path().filename() != "rovantalist.ini") ++n;
  return n;
}

TEST(SettingsFile, FirstStartShowsTheDefaultsAndTheFirstSaveWritesNineteenItems) {
  World w;
  w.Start(Edition::Dynamic);
  Form& d = w.W(kDynamic);
  EXPECT_TRUE(d.Checked("单选框_L2TP"));
  EXPECT_TRUE(d.Checked("选择框_记录每次连接ip"));
  EXPECT_TRUE(d.Checked("选择框_掉线重拨"));
  EXPECT_TRUE(d.Checked("单选框_四组"));
  EXPECT_EQ(d.Text("编辑框_连断时间秒"), "60");
  EXPECT_EQ(d.Text("编辑框_监控时间秒"), "2");
  // A start only reads the settings file; it never creates it.
  EXPECT_FALSE(std::filesystem::exists(FilePath(w)));  // nothing written by a start

  const std::string logBefore = d.Text(kLog);
  SaveAndWait(w);
  // The saved file holds nineteen sections, 1 to 20 without 13, written as GBK bytes.
  EXPECT_EQ(test::ReadFileBytes(FilePath(w)), Utf8ToGbkBytes(kDefaultFile));
  // The log gains exactly one line for the save, preceded and followed by CRLF.
  EXPECT_EQ(d.Text(kLog), logBefore + "\r\n" + kSettingsSavedText + "\r\n");
  // Only the settings file is left beside the program.
  EXPECT_EQ(FilesBesideTheProgram(w), 1);
}

// Option sets the interlocks allow; between them every box is saved ticked
// and unticked.
const std::vector<std::vector<std::string>> kAllowedOptionSets = {
    {"选择框_定时连断", "选择框_服务器列表拨号", "选择框_启动过滤重复ip", "选择框_记录每次连接ip",
     "选择框_IE缓存和cookie", "选择框_总在最前", "选择框_热键"},
    {"选择框_掉线音效", "选择框_是否断网", "选择框_连接成功系统托盘", "选择框_总在最前"},
    {"选择框_掉线重拨", "选择框_热键"},
};
// All eleven boxes are set on each pass; any box not in the current set is saved unticked.
const char* const kOptionBoxes[] = {"选择框_定时连断", "选择框_掉线音效", "选择框_是否断网", "选择框_服务器列表拨号",
                                    "选择框_启动过滤重复ip", "选择框_IE缓存和cookie", "选择框_连接成功系统托盘",
                                    "选择框_总在最前", "选择框_热键", "选择框_记录每次连接ip", "选择框_掉线重拨"};

TEST(SettingsFile, ASecondStartShowsWhatTheFirstSaved) {
  // Each set uses two worlds: the first saves, and the second starts from the saved bytes.
  for (const std::vector<std::string>& ticked : kAllowedOptionSets) {
    SCOPED_TRACE(testing::PrintToString(ticked));
    auto isTicked = [&](const char* box) { return std::find(ticked.begin(), ticked.end(), box) != ticked.end(); };
    std::string saved;
    {
      World w;
      w.Start(Edition::Dynamic);
      Form& d = w.W(kDynamic);
      // The server is held in state rather than in a text box, yet it still survives the save and
      // load.
      w.app.state.dynamicServer.Set("sh1.example:4430");
      d.SetText("编辑框_用户名", "用户甲");
      d.SetText("编辑框_密码", "密码 123");
      d.SelectRadio("单选框_PPTP");
      d.SetText("编辑框_连断时间秒", "45");
      // A fractional period checks that the text comes back exactly as it was written.
      d.SetText("编辑框_监控时间秒", "0.5");
      for (const char* box : kOptionBoxes) d.SetChecked(box, isTicked(box));
      d.SelectRadio("单选框_分析IP前三组");
      SaveAndWait(w);
      saved = test::ReadFileBytes(FilePath(w));
    }
    World w;
    // Puts the saved bytes, unchanged, into the new world's program folder before it starts.
    std::ofstream(FilePath(w), std::ios::binary) << saved;
    w.Start(Edition::Dynamic);
    Form& d = w.W(kDynamic);
    EXPECT_EQ(w.app.state.dynamicServer.Get(), "sh1.example:4430");
    EXPECT_EQ(d.Text("编辑框_用户名"), "用户甲");
    EXPECT_EQ(d.Text("编辑框_密码"), "密码 123");
    EXPECT_TRUE(d.Checked("单选框_PPTP"));
    EXPECT_FALSE(d.Checked("单选框_L2TP"));
    EXPECT_FALSE(d.Checked("单选框_SSTP"));
    EXPECT_EQ(d.Text("编辑框_连断时间秒"), "45");
    EXPECT_EQ(d.Text("编辑框_监控时间秒"), "0.5");
    for (const char* box : kOptionBoxes) EXPECT_EQ(d.Checked(box), isTicked(box)) << box;
    EXPECT_TRUE(d.Checked("单选框_分析IP前三组"));
    EXPECT_FALSE(d.Checked("单选框_四组"));
    // Ticking 总在最前 also makes the loaded window topmost.
    EXPECT_EQ(d.TopMost(), isTicked("选择框_总在最前"));
    // F1 registered after the load.
    EXPECT_EQ(w.app.state.hotkeyId.load() != 0, isTicked("选择框_热键"));
    // The entry suffix stays "1" whatever the file holds.
    EXPECT_EQ(w.app.state.dynamicEntrySuffix.Get(), "1");
  }
}

TEST(SettingsFile, LoadedValuesAsStored) {
  const struct {
    const char* name;
    std::string file;
    std::function<void(Form&, App&)> check;
  } cases[] = {
      {"sstp in lower case selects SSTP", "[1]\r\n是否已生成配置=是\r\n[5]\r\n协议=sstp\r\n",
       [](Form& d, App&) { EXPECT_TRUE(d.Checked("单选框_SSTP")); }},
      {"pptp in lower case selects SSTP", "[1]\r\n是否已生成配置=是\r\n[5]\r\n协议=pptp\r\n",
       [](Form& d, App&) {
         // Per the case name, lower-case pptp selects SSTP just as sstp does, and no other
         // protocol radio is checked.
         EXPECT_TRUE(d.Checked("单选框_SSTP"));
         EXPECT_FALSE(d.Checked("单选框_PPTP"));
         EXPECT_FALSE(d.Checked("单选框_L2TP"));
       }},
      {"list cycling then redial: the interlocks replayed in the file's order, redial stays",
       "[1]\r\n是否已生成配置=是\r\n[6]\r\n定时连断=否\r\n[12]\r\n启用服务器列表=是\r\n[14]\r\n掉线重拨=是\r\n",
       [](Form& d, App&) {
         // Items are applied in file order with their interlocks, so the redial from section 14
         // leaves the list box from section 12 unticked.
         EXPECT_FALSE(d.Checked("选择框_服务器列表拨号"));
         EXPECT_FALSE(d.Checked("选择框_定时连断"));
         EXPECT_TRUE(d.Checked("选择框_掉线重拨"));
       }},
      {"spaces around the account dropped", "[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=  甲 乙  \r\n[4]\r\n密码= pw \r\n",
       [](Form& d, App&) {
         EXPECT_EQ(d.Text("编辑框_用户名"), "甲 乙");
         EXPECT_EQ(d.Text("编辑框_密码"), "pw");
       }},
      {"marker only: texts empty, boxes unticked, SSTP, mode unchanged", "[1]\r\n是否已生成配置=是\r\n",
       [](Form& d, App& app) {
         // Every missing item reads as empty: texts stay empty, boxes unticked, the protocol
         // becomes SSTP, and the mode radios are left as they were.
         EXPECT_EQ(d.Text("编辑框_连断时间秒"), "");
         EXPECT_EQ(d.Text("编辑框_监控时间秒"), "");
         EXPECT_FALSE(d.Checked("选择框_记录每次连接ip"));
         EXPECT_FALSE(d.Checked("选择框_掉线重拨"));
         EXPECT_TRUE(d.Checked("单选框_SSTP"));
         EXPECT_TRUE(d.Checked("单选框_四组"));
         EXPECT_FALSE(d.TopMost());
       }},
      {"unknown mode leaves the radios", "[1]\r\n是否已生成配置=是\r\n[18]\r\n分析IP段位=5\r\n",
       [](Form& d, App&) {
         EXPECT_TRUE(d.Checked("单选框_四组"));
         EXPECT_FALSE(d.Checked("单选框_分析IP前三组"));
       }},
      {"a box is ticked by exactly 是", "[1]\r\n是否已生成配置=是\r\n[11]\r\n记录每次换ip=是 \r\n[14]\r\n掉线重拨=yes\r\n",
       [](Form& d, App&) {
         // 是 followed by a space still ticks the box, while yes does not.
         EXPECT_TRUE(d.Checked("选择框_记录每次连接ip"));
         EXPECT_FALSE(d.Checked("选择框_掉线重拨"));
       }},
      {"no marker: the defaults stay", "[1]\r\n是否已生成配置=否\r\n[3]\r\n用户名=甲\r\n[5]\r\n协议=PPTP\r\n",
       [](Form& d, App& app) {
         // When the marker is not 是, no item is applied and the form defaults stay.
         EXPECT_EQ(d.Text("编辑框_用户名"), "");
         EXPECT_TRUE(d.Checked("单选框_L2TP"));
         EXPECT_EQ(d.Text("编辑框_连断时间秒"), "60");
       }},
      {"a period below the limit is used as read", "[1]\r\n是否已生成配置=是\r\n[7]\r\n定时设置=5\r\n[10]\r\n监控频率=0.00001\r\n",
       [](Form& d, App&) {
         // Values below the limit are not raised: 5 and 0.00001 come back exactly as read.
         EXPECT_EQ(d.Text("编辑框_连断时间秒"), "5");
         EXPECT_EQ(d.Text("编辑框_监控时间秒"), "0.00001");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // Writes the case's file before the start, so the load reads it.
    WriteSettingsText(w, c.file);
    w.Start(Edition::Dynamic);
    c.check(w.W(kDynamic), w.app);
  }
}

TEST(SettingsFile, NeitherModeRadioKeepsTheStoredMode) {
  World w;
  WriteSettingsText(w, "[1]\r\n是否已生成配置=是\r\n[18]\r\n分析IP段位=3\r\n");
  w.Start(Edition::Dynamic);
  Form& d = w.W(kDynamic);
  // With both mode radios cleared, the save writes the mode it read from the file, 3, rather than
  // a default.
  d.SetChecked("单选框_四组", false);
  d.SetChecked("单选框_分析IP前三组", false);
  SaveAndWait(w);
  EXPECT_EQ(Item(w, "18", "分析IP段位"), "3");
  // The items after the mode are still written.
  EXPECT_EQ(Item(w, "20", "热键设置"), "否");
}

// A profile whose writes fail from the n-th on, as a full disk or a file
// taken away in the middle of a save would.
class FailingProfile final : public ProfileApi {
 public:
  // failFrom counts writes from 1. With 10, writes 1 to 9 reach the real profile, and the tenth
  // and every later write returns false without calling it.
  FailingProfile(ProfileApi& real, int failFrom) : real_(real), failFrom_(failFrom) {}
  std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                         size_t bufferSize) override {
    return real_.ReadString(path, section, key, bufferSize);
  }
  bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) override {
    // The && short-circuits, so a failing write never reaches the real profile.
    return ++writes_ < failFrom_ && real_.WriteString(path, section, key, value);
  }

 private:
  ProfileApi& real_;
  int failFrom_;
  int writes_ = 0;
};

TEST(SettingsFile, AFailedSaveIsReportedAndKeepsThePreviousFileWhole) {
  const std::string previous = "[1]\r\n是否已生成配置=是\r\n[3]\r\n用户名=旧名\r\n[18]\r\n分析IP段位=3\r\n";
  // What a case holds broken until it ends.
  struct Breakage {
    std::unique_ptr<ProfileApi> profile;
    // -1 means no lock is held; a real descriptor is closed at the end of the case.
    int lockedFd = -1;
  };
  const struct {
    const char* name;
    std::function<void(World&, Breakage&)> breakIt;
  } cases[] = {
      {"the tenth write fails",
       [](World& w, Breakage& b) {
         b.profile = std::make_unique<FailingProfile>(w.profile, 10);
         w.app.platform.profile = b.profile.get();
       }},
      {"the file is read-only", [](World& w, Breakage&) { ::chmod(FilePath(w).c_str(), 0444); }},
      {"the file is held by another writer",
       [](World& w, Breakage& b) {
         // Opens the file read-only and takes an exclusive flock on it, which is held until the
         // close at the end of the case.
         b.lockedFd = ::open(FilePath(w).c_str(), O_RDONLY);
         ASSERT_EQ(::flock(b.lockedFd, LOCK_EX), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before World, so it is destroyed after World, and the replacement profile outlives
    // every use the program makes of it.
    Breakage broken;  // outlives the program
    World w;
    WriteSettingsText(w, previous);
    w.Start(Edition::Dynamic);
    Form& d = w.W(kDynamic);
    d.SetText("编辑框_用户名", "新名");
    c.breakIt(w, broken);
    const std::string logBefore = d.Text(kLog);
    w.Click(kDynamic, kSave);
    ASSERT_TRUE(w.RunUntilText(kDynamic, kMessage, kSettingsSaveFailedText, 5000));
    EXPECT_EQ(d.Text(kLog), logBefore + "\r\n" + kSettingsSaveFailedText + "\r\n");
    // The file still holds exactly the previous bytes, so none of the new name was written into
    // it.
    EXPECT_EQ(test::ReadFileBytes(FilePath(w)), Utf8ToGbkBytes(previous));
    EXPECT_EQ(FilesBesideTheProgram(w), 1);  // no half-written file left
    if (broken.lockedFd >= 0) ::close(broken.lockedFd);
  }
}

TEST(SettingsFile, BothExitsSaveBeforeTheProcessEnds) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "menu");
    World w;
    w.Start(Edition::Dynamic);
    Form& d = w.W(kDynamic);
    d.SetText("编辑框_用户名", "甲");
    const std::string logBefore = d.Text(kLog);
    if (closeBox)
      w.Close(kDynamic);
    else
      w.Menu(kDynamic, kActExit);
    // Waits up to 10000 ms of virtual time for the process to end.
    ASSERT_TRUE(w.RunUntil([&] { return w.sched.ProcessEnded(); }, 10000));
    EXPECT_EQ(Item(w, "3", "用户名"), "甲");
    EXPECT_EQ(Item(w, "1", "是否已生成配置"), "是");
    EXPECT_EQ(d.Text(kMessage), kSettingsSavedText);
    // Both exit paths log the save exactly once.
    EXPECT_EQ(d.Text(kLog), logBefore + "\r\n" + kSettingsSavedText + "\r\n");  // logged once
  }
}

TEST(SettingsFile, SavesInQuickSuccessionEachWriteTheWholeFile) {
  World w;
  w.Start(Edition::Dynamic);
  // Three saves are clicked back to back without waiting. Each save rewrites the whole file, so
  // the result equals a single default save.
  w.Click(kDynamic, kSave);
  w.Click(kDynamic, kSave);
  w.Click(kDynamic, kSave);
  w.Run(2000);
  EXPECT_EQ(test::ReadFileBytes(FilePath(w)), Utf8ToGbkBytes(kDefaultFile));
  const std::string log = w.Text(kDynamic, kLog);
  size_t confirmations = 0;
  // Each search restarts one character past the last hit, so every occurrence is counted once.
  for (size_t at = log.find(kSettingsSavedText); at != std::string::npos; at = log.find(kSettingsSavedText, at + 1))
    ++confirmations;
  EXPECT_EQ(confirmations, 3u);
}

}  // namespace
}  // namespace rv
