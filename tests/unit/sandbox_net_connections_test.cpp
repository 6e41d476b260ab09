// The sandbox's network connections through the program's adapter steps:
// WMI status by name, the shell's switch, and the file that keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backends/sandbox/sandbox_net_connections.h"

namespace rv {
namespace {

// Each test gets a fresh folder from mkdtemp, which fills in the trailing XXXXXX in place and so
// needs a writable array. TearDown removes the folder through the shell.
class SandboxNetTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rovanta-net-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  // Reads network.txt whole and in binary mode, so the CR LF line ends the code writes stay
  // visible when compared.
  std::string File() {
    std::ifstream in(dir + "/network.txt", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Runs the WMI calls in the order they need: connect, query, read NetConnectionStatus until
  // WmiNextInteger returns false, then release. An empty result means the query matched no
  // adapter.
  std::vector<int32_t> Wmi(SandboxNetConnections& net, const std::string& wql) {
    std::vector<int32_t> out;
    EXPECT_TRUE(net.WmiConnect("root\\cimv2"));
    EXPECT_TRUE(net.WmiExecQuery(wql));
    for (int32_t v = 0; net.WmiNextInteger("NetConnectionStatus", &v);) out.push_back(v);
    net.WmiRelease();
    return out;
  }
  std::string dir;
};

// With no network.txt, both named adapters report status 2 and any other name matches nothing. The
// visit stops at the adapter the callback picks, and DisconnectAndStop writes both adapters to the
// file with that one set to 0.
TEST_F(SandboxNetTest, WithoutAFileBothConnectionsAreUpAndASwitchWritesTheFile) {
  SandboxNetConnections net(dir);
  EXPECT_EQ(Wmi(net, "Select * From Win32_NetworkAdapter WHERE NetConnectionID='WLAN'"), std::vector<int32_t>{2});
  EXPECT_EQ(Wmi(net, "Select * From Win32_NetworkAdapter WHERE NetConnectionID='本地连接'"), std::vector<int32_t>{2});
  EXPECT_TRUE(Wmi(net, "Select * From Win32_NetworkAdapter WHERE NetConnectionID='以太网'").empty());

  std::vector<std::string> seen;
  EXPECT_TRUE(net.VisitShellConnections([&](const ShellConnection& c) {
    seen.push_back(c.name);
    return c.name == "本地连接" ? ShellAction::DisconnectAndStop : ShellAction::Next;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"WLAN", "本地连接"}));
  EXPECT_EQ(File(), "2 WLAN\r\n0 本地连接\r\n");
  EXPECT_EQ(Wmi(net, "Select * From Win32_NetworkAdapter WHERE NetConnectionID='本地连接'"), std::vector<int32_t>{0});
}

TEST_F(SandboxNetTest, TheFileIsReadAtEveryStepAndBadLinesAreSkipped) {
  // Only "7 WLAN" and "2 Wired LAN" survive: the line without a number, the line with 99 and the
  // line with an empty name are skipped. A status of 7 is kept as written even though it is
  // neither 0 nor 2.
  std::ofstream(dir + "/network.txt") << "7 WLAN\nnonsense\n99 Big\n0 \n2 Wired LAN\r\n";
  SandboxNetConnections net(dir);
  ASSERT_EQ(net.Adapters().size(), 2u);
  // The name matches without regard to case, so 'wlan' finds WLAN.
  EXPECT_EQ(Wmi(net, "Select * From Win32_NetworkAdapter WHERE NetConnectionID='wlan'"), std::vector<int32_t>{7});
  EXPECT_EQ(Wmi(net, "... WHERE NetConnectionID='Wired LAN'"), std::vector<int32_t>{2});
  // With no closing quote no name is read, so nothing matches.
  EXPECT_TRUE(Wmi(net, "... WHERE NetConnectionID='Wired LAN").empty());  // unterminated
  net.VisitShellConnections([](const ShellConnection& c) {
    return c.name == "WLAN" ? ShellAction::ConnectAndStop : ShellAction::Next;
  });
  // ConnectAndStop set WLAN from 7 to 2, and the next query reads the file again and sees the
  // change.
  EXPECT_EQ(Wmi(net, "... WHERE NetConnectionID='WLAN'"), std::vector<int32_t>{2});
  // The helper released WMI, so a query fails until WmiConnect is called again.
  EXPECT_FALSE(net.WmiExecQuery("... WHERE NetConnectionID='WLAN'"));  // not connected to WMI
}

TEST(QueriedConnectionName, EscapesAreUndone) {
  EXPECT_EQ(QueriedConnectionName("x WHERE NetConnectionID='a\\'b\\\\c'"), "a'b\\c");
  EXPECT_EQ(QueriedConnectionName("x WHERE Name='a'"), "");
}

}  // namespace
}  // namespace rv
