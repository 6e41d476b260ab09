/*
 * Drives the real program's static-line window under Wine against a sandbox provider in this
 * process. SandboxFiles puts the provider's service, echo and list URLs into sandbox.ini, with the
 * key file beside it. StaticProgramRun loads the default scenario, starts the provider, prepares a
 * folder with those files, launches Rovanta.exe, waits for StaticLineWindow and fills in the
 * account. StaticWindowUser turns user actions into driver commands and checks the replies with
 * gtest expectations. LoggedAddresses and MonitorCount parse the log and status texts.
 */
#include "wine/sandbox_program.h"

#include <chrono>
#include <regex>
#include <thread>

#include "platform/sandbox/sandbox_wire.h"
#include "sandbox/vpn_scenario.h"

namespace rv::wine {

ProgramFiles SandboxFiles(sandbox::Provider& provider) {
  // Ini lines end in CRLF; the key file holds the key followed by '\n'.
  return {{"sandbox.ini", "[Sandbox]\r\nEnabled=1\r\nProvider=" + provider.Url() +
                              "\r\nIpEchoPageA=" + provider.echo().PageAUrl() +
                              "\r\nIpEchoServiceB=" + provider.echo().ServiceBUrl() +
                              "\r\nLists=http://127.0.0.1:" + std::to_string(provider.lists().port()) + "\r\n"},
          {sandbox_wire::kKeyFileName, provider.key() + "\n"}};
}

std::vector<std::string> LoggedAddresses(const std::string& log) {
  std::vector<std::string> out;
  // The capture takes only digits and dots between "当前IP：" and "，地区："; each match adds one address
  // in log order.
  static const std::regex line("当前IP：([0-9.]+)，地区：");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

std::string StaticWindowUser::Text(const std::string& control) {
  DriverReply r = driver_.Call("get " + control);
  // EXPECT rather than ASSERT, so a failed get is recorded while the caller still gets a string
  // back.
  EXPECT_TRUE(r.ok) << control << ": " << r.error;
  return r.Value("text");
}

bool StaticWindowUser::Checked(const std::string& control) {
  return driver_.Call("get " + control).Value("checked") == "1";
}

bool StaticWindowUser::Enabled(const std::string& control) {
  return driver_.Call("get " + control).Value("enabled") == "1";
}

void StaticWindowUser::Type(const std::string& control, const std::string& text) {
  // "set" with no text empties the box first, so the typed keys replace the old text rather than
  // append to it.
  EXPECT_TRUE(driver_.Call("set " + control).ok);
  DriverReply r = driver_.Call("type " + control + " " + Escape(text));
  EXPECT_TRUE(r.ok) << r.error;
  // Another process cannot read a password box back.
  if (control != "编辑框_密码") {
    // Other controls are polled for up to 5 s until the typed text shows.
    EXPECT_TRUE(WaitText(control, [&](const std::string& t) { return t == text; }, 5000)) << control;
  }
}

void StaticWindowUser::Click(const std::string& control) {
  DriverReply r = driver_.Call("click " + control);
  EXPECT_TRUE(r.ok) << control << ": " << r.error;
}

void StaticWindowUser::Tick(const std::string& control, bool on) {
  // Clicks only when the state differs, so a repeated Tick with the same value does not toggle it
  // back. It then polls for up to 100 × 20 ms = 2 s.
  if (Checked(control) != on) Click(control);
  for (int i = 0; i < 100 && Checked(control) != on; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Checked(control), on) << control;
}

void StaticWindowUser::FillIn(const std::string& server, const std::string& user, const std::string& password) {
  Type("编辑框_服务器地址", server);
  Type("编辑框_用户名", user);
  Type("编辑框_密码", password);
}

bool StaticWindowUser::WaitText(const std::string& control, const std::function<bool(const std::string&)>& done,
                                int timeoutMs, std::vector<std::string>* seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    DriverReply r = driver_.Call("get " + control);
    if (!r.ok) return false;
    const std::string text = r.Value("text");
    // Only changes are recorded: a text seen on consecutive polls is pushed once.
    if (seen && (seen->empty() || seen->back() != text)) seen->push_back(text);
    if (done(text)) return true;
    // done is tested before the deadline, so even with timeoutMs 0 one poll happens and its text
    // can still succeed.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string StaticWindowUser::Screenshot(const std::string& name) {
  const std::string path = ArtifactDir() + "/" + name + ".png";
  DriverReply r = driver_.Call("screenshot " + WindowsPath(path));
  EXPECT_TRUE(r.ok) << r.error;
  return path;
}

StaticProgramRun::StaticProgramRun() {
  WineHost& host = WineHost::Get();
  if (!host.ok()) {
    error_ = "no Wine host: " + host.error();
    return;
  }
  sandbox::LoadDefaultScenario(provider.vpn());
  if (!provider.Start(0)) {
    error_ = "the provider cannot listen";
    return;
  }
  const std::string dir = PrepareProgramFolder(host, "static", SandboxFiles(provider));
  program_ = std::make_unique<WineProcess>(dir + "/Rovanta.exe", std::vector<std::string>{}, EnvVars{}, false, dir);
  driver = std::make_unique<Driver>();
  // Inside the program the driver waits up to 60 s; the call's own 70 s leaves it time to answer.
  if (!driver->Call("wait-window StaticLineWindow 60000", 70000).ok) {
    error_ = "the program's window did not appear";
    return;
  }
  // Reached only when every earlier step worked; each failure sets error_ and returns early.
  StaticWindowUser(*driver).FillIn(kServer, kUser, kPassword);
}

StaticProgramRun::~StaticProgramRun() {
  // program_ is null when the constructor stopped before launching.
  if (!program_) return;
  // The window is closed only if it came up; either way the destructor waits up to 20 s for the
  // program.
  if (error_.empty()) driver->Call("close");
  program_->Wait(20000);
}

int MonitorCount(const std::string& text, const std::string& interval) {
  // Accepts only head + digits + tail. With interval "5", "已连接成功！正在每5秒检测一次，目前第12次正常！" gives 12,
  // and any other text gives -1.
  const std::string head = "已连接成功！正在每" + interval + "秒检测一次，目前第", tail = "次正常！";
  if (text.rfind(head, 0) != 0 || text.size() < head.size() + tail.size() ||
      text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  const std::string digits = text.substr(head.size(), text.size() - head.size() - tail.size());
  // The check on empty or non-digit text keeps stoi from seeing anything but a digit string.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

}  // namespace rv::wine
