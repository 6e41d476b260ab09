// Notices of the real program under Wine that tell the user what it could
// not do as asked: settings of sandbox.ini it refused, and characters the
// GBK export could not hold. Each in the C and in the Chinese locale.
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "sandbox/ip_echo.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;

const char* const kLocales[] = {"C.UTF-8", "zh_CN.UTF-8"};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(WineSession, RefusedSandboxSettingsAreSaidAtStart) {
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    StartProgram("static", {{"LANG", locale}},
                 {{"sandbox.ini", "[Sandbox]\r\nProvider=http://127.0.0.1:65534\r\nFolder=C:\\\r\n"}});
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    ASSERT_TRUE(Call("select-notice 20000").ok) << "no notice at start";
    Call("screenshot " + WindowsPath(ArtifactDir() + "/sandbox-settings-notice-" + locale + ".png"));
    DriverReply box = Call("notice 5000");
    ASSERT_TRUE(box.ok) << box.error;
    EXPECT_EQ(box.Value("title"), "特别提示");
    const std::string text = box.Value("text");
    EXPECT_TRUE(Contains(text, "Provider=http://127.0.0.1:65534 的端口大于 65530")) << text;
    EXPECT_TRUE(Contains(text, "已改用 http://127.0.0.1:18780")) << text;
    EXPECT_TRUE(Contains(text, "Folder=C:\\ 是磁盘的根目录")) << text;
    // The default folder beside the program is the one made and used.
    EXPECT_TRUE(fs::is_directory(appDir_ + "/sandbox/browser/Cookies"));
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    ASSERT_TRUE(Call("close").ok);
    EXPECT_EQ(WaitExit(20000).value_or(-1), 0);
  }
}

// The region comes from the UTF-8 echo service (page A is down), with
// characters code page 936 lacks; the export writes one "?" for each.
TEST_F(WineSession, ExportSaysHowManyCharactersGbkCouldNotHold) {
  sandbox::IpEcho echo;
  ASSERT_TRUE(echo.Start());
  echo.SetMode(sandbox::EchoEndpoint::PageA, sandbox::EchoMode::Down);
  echo.SetAddress("203.0.113.7", "서울 \xF0\x9F\x98\x80?");
  const std::string line = "当前IP：203.0.113.7，地区：서울 \xF0\x9F\x98\x80?";
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    StartProgram("static", {{"LANG", locale},
                            {"ROVANTA_TEST_IP_ECHO_PAGE_A", echo.PageAUrl()},
                            {"ROVANTA_TEST_IP_ECHO_SERVICE_B", echo.ServiceBUrl()}});
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    ASSERT_TRUE(Call("click 按钮_查询当前ip").ok);
    DriverReply shown = Call("wait-text 编辑框_接收信息 20000 " + Escape(line), 30000);
    ASSERT_TRUE(shown.ok) << shown.error;
    const std::string log = Call("get 编辑框_列表结果显示").Value("text");
    ASSERT_TRUE(Contains(log, line + "\r\n")) << log;

    ASSERT_TRUE(Call("click 按钮_保存结果").ok);
    ASSERT_TRUE(Call("select-notice 20000").ok);
    Call("screenshot " + WindowsPath(ArtifactDir() + "/export-replaced-notice-" + locale + ".png"));
    DriverReply box = Call("notice 5000");
    ASSERT_TRUE(box.ok) << box.error;
    EXPECT_EQ(box.Value("title"), "导出成功");
    const std::string text = box.Value("text");
    EXPECT_TRUE(Contains(text, "生成txt文本已成功")) << text;
    EXPECT_TRUE(Contains(text, "其中有3个字符无法用GBK编码保存，已在文件中写成“?”。")) << text;
    std::string bytes;
    for (const auto& e : fs::directory_iterator(appDir_))
      if (e.path().filename().string().rfind("tavrik", 0) == 0) {
        std::ifstream in(e.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
      }
    std::string expected = log;
    expected.replace(expected.find(line), line.size(), "当前IP：203.0.113.7，地区：?? ??");
    EXPECT_EQ(bytes, Utf8ToGbkBytes(expected));
    ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
    ASSERT_TRUE(Call("close").ok);
    EXPECT_EQ(WaitExit(20000).value_or(-1), 0);
  }
}

}  // namespace
}  // namespace rv::wine
