// The control interface under Wine. rvctl.exe (the 64-bit build) against
// the interface's routes served here on loopback with a fake line, and with
// nothing listening; then the real program with rovanta-control.ini, driven
// with curl and rvctl.exe against the sandbox provider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "control/control_routes.h"
#include "platform/loopback_http_server.h"
#include "support/fake_line.h"
#include "support/file_bytes.h"
#include "wine/sandbox_program.h"
#include "wine/wine_session.h"

namespace rv::wine {
namespace {

namespace fs = std::filesystem;
constexpr const char* kKey = "0123456789abcdef-wine";

// The file starts with a UTF-8 byte order mark and uses CRLF line ends. An empty hook still writes
// the OnNewAddress= line, with no value.
std::string ControlFile(int port, const std::string& key, const std::string& hook = "") {
  return "\xEF\xBB\xBF[Control]\r\nEnabled=1\r\nPort=" + std::to_string(port) + "\r\nKey=" + key +
         "\r\nOnNewAddress=" + hook + "\r\n";
}

struct RvctlRun {
  std::optional<int> exit;
  std::string out, log;  // standard output; standard error with Wine's own words
};

// rvctl.exe copied into a fresh folder with `controlFile` beside it (none when empty), run with `args`.
RvctlRun RunRvctl(WineHost& host, const std::vector<std::string>& args, const std::string& controlFile) {
  // Each run gets a new folder, so an ini file left by an earlier run cannot leak into a run that
  // should have none.
  const std::string dir = host.NewFolder("rvctl");
  fs::copy_file(std::string(ROVANTA_WIN64_DIR) + "/rvctl.exe", dir + "/rvctl.exe");
  if (!controlFile.empty()) test::WriteFileBytes(dir + "/rovanta-control.ini", controlFile);
  WineProcess process(dir + "/rvctl.exe", args, {}, true);
  RvctlRun run;
  // Standard output is read until no line comes within 60 s. Only then does the test wait for the
  // exit, and the Wine log is read after that.
  for (std::string line; process.ReadLine(&line, 60000);) run.out += line + "\n";
  run.exit = process.Wait(30000);
  run.log = test::ReadFileBytes(process.logPath());
  return run;
}

class RvctlUnderWine : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(ROVANTA_WIN64_DIR) + "/rvctl.exe"))
        << "build the 64-bit programs first: cmake --preset win64 && cmake --build build/win64";
    host_ = &WineHost::Get();
    if (!host_->ok()) GTEST_SKIP() << host_->error();
    RotationAnswer answer;
    answer.address = "113.12.5.9";
    answer.previous = "113.12.5.8";
    line_.SetAnswer(answer);
    ControlStatus status;
    status.edition = "static";
    status.state = "connected";
    line_.SetStatus(status);
    // The routes are built with port 0 and given the real port once the loopback server has
    // started and chosen it.
    routes_ = std::make_unique<ControlRoutes>(line_, kKey, 0);
    LoopbackServerOptions options;
    // The handler captures this. server_ is declared after routes_, so it is destroyed first, and
    // no request can reach a destroyed routes_.
    options.handler = [this](const LoopbackRequest& r) { return routes_->Handle(r); };
    options.refusal = ControlRoutes::Refusal;
    server_ = LoopbackHttpServer::Start(std::move(options));
    ASSERT_TRUE(server_);
    routes_->SetPort(server_->Port());
  }

  WineHost* host_ = nullptr;
  test::FakeLine line_;
  std::unique_ptr<ControlRoutes> routes_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(RvctlUnderWine, PrintsTheAnswerAndExitsZero) {
  const std::string file = ControlFile(server_->Port(), kKey);
  const RvctlRun status = RunRvctl(*host_, {"status"}, file);
  EXPECT_EQ(status.exit, 0) << status.log;
  EXPECT_NE(status.out.find("\"edition\": \"static\", \"state\": \"connected\""), std::string::npos) << status.out;
  // Both runs use the same control file. Status does not rotate, so the one rotation counted comes
  // from this call, and "--timeout 30" reaches the fake line as 30 seconds.
  const RvctlRun rotated = RunRvctl(*host_, {"rotate", "--timeout", "30"}, file);
  EXPECT_EQ(rotated.exit, 0) << rotated.log;
  EXPECT_NE(rotated.out.find("\"address\": \"113.12.5.9\""), std::string::npos) << rotated.out;
  EXPECT_EQ(line_.LastTimeoutS(), 30);
  EXPECT_EQ(line_.Rotations(), 1);
}

TEST_F(RvctlUnderWine, AnErrorAnswerExitsOneWithItsWords) {
  // A --key on the command line overrides the key in the file. The 401 words go to standard error,
  // nothing goes to standard output, and the exit code is 1.
  const RvctlRun wrong = RunRvctl(*host_, {"status", "--key", "wrong-key-0123456789"}, ControlFile(server_->Port(), kKey));
  EXPECT_EQ(wrong.exit, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.log.find("rvctl: 401 the key is wrong"), std::string::npos) << wrong.log;
  // There is no control file here: the port and key come only from flags. The fake line reports a
  // static edition, so the servers route answers 404.
  const RvctlRun noList =
      RunRvctl(*host_, {"servers", "--port", std::to_string(server_->Port()), "--key", kKey}, "");
  EXPECT_EQ(noList.exit, 1);
  EXPECT_NE(noList.log.find("rvctl: 404 the static line has no server list"), std::string::npos) << noList.log;
}

TEST_F(RvctlUnderWine, StatusWithTheProgramNotRunningExitsTwo) {
  // A free port has nothing listening on it. Exit code 2 means the program cannot be reached, as
  // opposed to the 1 for an error answer.
  const int port = FreePort();
  const RvctlRun run = RunRvctl(*host_, {"status"}, ControlFile(port, kKey));
  EXPECT_EQ(run.exit, 2) << run.log;
  EXPECT_NE(run.log.find("rvctl: cannot reach the program on 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << run.log;
  EXPECT_EQ(RunRvctl(*host_, {"status"}, "").exit, 2);  // no control file: the interface is off
}

// The real program with rovanta-control.ini.
class ControlInterfaceUnderWine : public WineSession {
 protected:
  void SetUp() override {
    WineSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(provider_.Start(0));
  }

  sandbox::Provider provider_;
};

TEST_F(ControlInterfaceUnderWine, CurlAndRvctlDriveTheStaticLine) {
  const int port = FreePort();
  ProgramFiles files = SandboxFiles(provider_);
  const std::string hookFile = host_->NewFolder("hook") + "/hook.txt";
  // The hook dumps its environment into hook.txt, which lets the test check the ROVANTA_ADDRESS
  // and ROVANTA_PREVIOUS values it was given.
  files["rovanta-control.ini"] = ControlFile(port, kKey, "cmd /c set > " + WindowsPath(hookFile));
  StartProgram("static", {}, files);
  ASSERT_TRUE(WaitWindow("StaticLineWindow").ok);
  StaticWindowUser user(*driver_);
  user.FillIn(StaticProgramRun::kServer, StaticProgramRun::kUser, StaticProgramRun::kPassword);

  const std::string curl = "curl -s -H 'Authorization: Bearer " + std::string(kKey) + "' http://127.0.0.1:" +
                           std::to_string(port);
  // No connect has been asked for yet, so the line is still idle.
  EXPECT_NE(CommandOutput(curl + "/v1/status").find("\"state\": \"idle\""), std::string::npos);
  const std::string first = CommandOutput(curl + "/v1/rotate -X POST -d '{\"timeout_s\": 60}'");
  const std::string second = CommandOutput(curl + "/v1/rotate -X POST -d '{\"timeout_s\": 60}'");
  std::vector<std::string> assigned;
  // Only connections that reached the connected state (connectedMs >= 0) count as handed-out
  // addresses. The two curl rotations must answer the last two of these, in order, and the two
  // must differ.
  for (const auto& c : provider_.vpn().Connections())
    if (c.connectedMs >= 0) assigned.push_back(c.assigned.address);
  ASSERT_GE(assigned.size(), 2u);
  EXPECT_NE(first.find("\"address\": \"" + assigned[assigned.size() - 2] + "\""), std::string::npos) << first;
  EXPECT_NE(second.find("\"address\": \"" + assigned.back() + "\""), std::string::npos) << second;
  EXPECT_NE(assigned[assigned.size() - 2], assigned.back());

  // rvctl.exe is placed beside the program's rovanta-control.ini. It is run without a port or key,
  // so it has to take both from that file.
  fs::copy_file(std::string(ROVANTA_WIN64_DIR) + "/rvctl.exe", appDir_ + "/rvctl.exe");
  WineProcess rvctl(appDir_ + "/rvctl.exe", {"rotate"}, {}, true);
  std::string out;
  for (std::string line; rvctl.ReadLine(&line, 120000);) out += line;
  EXPECT_EQ(rvctl.Wait(30000), 0);
  EXPECT_NE(out.find("\"repeats_rejected\""), std::string::npos) << out;
  // OnNewAddress ran for the last address (its file is written a moment after the answer).
  const std::string last = provider_.vpn().Connections().back().assigned.address;
  std::string hook;
  // The test polls for up to 100 × 100 ms, about 10 s, until the hook file names the last address.
  for (int i = 0; i < 100 && hook.find("ROVANTA_ADDRESS=" + last) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    hook = test::ReadFileBytes(hookFile);
  }
  EXPECT_NE(hook.find("ROVANTA_ADDRESS=" + last), std::string::npos) << hook;
  // The previous address the hook sees is the second curl rotation's address, because the rvctl
  // rotation came right after it.
  EXPECT_NE(hook.find("ROVANTA_PREVIOUS=" + assigned.back()), std::string::npos) << hook;
}

}  // namespace
}  // namespace rv::wine
