/*
 * Turns the text of sandbox.ini into SandboxSettings: only keys under a [Sandbox] header count,
 * and each refused value is replaced by its default and leaves one note. The provider's port sets
 * the default addresses of the echo, list and page sites, and the folder is checked, then made
 * absolute against the program's folder. SandboxSettingsNotice joins the notes into the text shown
 * to the user.
 */
#include "backends/sandbox/sandbox_settings.h"

#include <cctype>

#include "platform/local_files.h"

#include "platform/sandbox/sandbox_wire.h"

namespace rv {

namespace {

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Rooted at a separator, or with a colon as second character as in "C:\box"; anything else is
// taken relative to the program's folder.
bool Absolute(const std::string& path) {
  return path.rfind("\\", 0) == 0 || path.rfind("/", 0) == 0 || (path.size() > 1 && path[1] == ':');
}

bool Separator(char c) { return c == '\\' || c == '/'; }

bool DriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string Url(int port, const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

// The echo sites are on the provider's port + 1 to + 3.
constexpr int kHighestProviderPort = 65535 - 5;

// The note for a refused value: the key, the value as written, the reason and the value taken
// instead.
std::string Refused(const std::string& key, const std::string& value, const std::string& why,
                    const std::string& taken) {
  return key + "=" + value + " " + why + "，已改用 " + taken + "。";
}

// Why `folder` cannot hold the sandbox's files; empty when it can. A drive's
// root is no place for them, "C:" or "C:box" lean on the current folder of
// that drive, which the program does not choose, and a colon anywhere else
// makes no folder at all.
std::string FolderProblem(const std::string& folder) {
  std::string bare = folder;
  while (!bare.empty() && Separator(bare.back())) bare.pop_back();
  // Traces: "C:\" strips to "C:" and is a root, while "C:" as written skips this test and fails
  // the next one, as "C:box" does; a lone "\" strips to nothing and is a root.
  if (bare.empty() || (DriveLetter(bare) && bare.size() == 2 && folder.size() > 2)) return "是磁盘的根目录";
  if (DriveLetter(bare) && (bare.size() == 2 || !Separator(bare[2]))) return "的盘符后缺少“\\”，不是完整的路径";
  // A colon belongs only after a drive letter: "1:box" is no path, and
  // "box:x" would name a stream of the file "box", not a folder.
  if (bare.find(':', DriveLetter(bare) ? 2 : 0) != std::string::npos) return "中的“:”只能跟在盘符后，不是有效的路径";
  return {};
}

}  // namespace

int LoopbackPort(const std::string& url) {
  static const std::string kHead = "http://127.0.0.1:";
  if (url.rfind(kHead, 0) != 0) return 0;
  size_t i = kHead.size();
  long port = 0;
  size_t digits = 0;
  // At most six digits are read, so a long run of digits cannot overflow: "…:1234567" reads 123456
  // and gives 0. After the port, only a path may follow, so "…:80x" gives 0 too.
  for (; i < url.size() && std::isdigit(static_cast<unsigned char>(url[i])) && digits < 6; ++i, ++digits)
    port = port * 10 + (url[i] - '0');
  if (digits == 0 || port < 1 || port > 65535) return 0;
  if (i < url.size() && url[i] != '/') return 0;
  return static_cast<int>(port);
}

std::string ParseSandboxKey(const std::string& fileText) {
  const std::string key = Trim(fileText.substr(0, fileText.find_first_of("\r\n")));
  if (key.empty() || key.size() > 128) return {};
  // Each character must be visible ASCII, 0x21 to 0x7E, so a space inside the line also refuses
  // the key.
  for (char c : key)
    if (c <= ' ' || c > '~') return {};
  return key;
}

SandboxSettings ParseSandboxSettings(const std::string& iniText, const std::string& programDir) {
  std::string text = iniText.substr(0, kMaxSandboxFileBytes);
  // A UTF-8 byte order mark at the start is dropped so that the first line is read as written.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  SandboxSettings s;
  std::string enabled, provider, folder, pageA, serviceB, lists, pages;
  bool inSection = false;
  for (std::string line : TextLines(text)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // Header names are compared trimmed and in lower case; a header with no "]" is read to the
      // end of its line, and any other header ends the section.
      inSection = Lower(Trim(line.substr(1, line.find(']') - 1))) == "sandbox";
      continue;
    }
    size_t eq = line.find('=');
    // Lines outside the section or without "=" are skipped; a key given twice keeps its last
    // value, and unknown keys are ignored.
    if (!inSection || eq == std::string::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, eq))), value = Trim(line.substr(eq + 1));
    if (key == "enabled") enabled = Lower(value);
    else if (key == "provider") provider = value;
    else if (key == "folder") folder = value;
    else if (key == "ipechopagea") pageA = value;
    else if (key == "ipechoserviceb") serviceB = value;
    else if (key == "lists") lists = value;
    else if (key == "pages") pages = value;
  }
  // Anything but the four off words, a missing key included, leaves sandbox mode on.
  s.enabled = !(enabled == "0" || enabled == "no" || enabled == "false" || enabled == "off");
  // Only a provider on this machine: the sandbox never sends an account elsewhere.
  int port = LoopbackPort(provider);
  const std::string defaultProvider = Url(kDefaultSandboxPort, "");
  // An empty Provider takes the default without a note; one that is not loopback HTTP, or whose
  // port leaves no room for the sites above it, is noted and replaced.
  if (!provider.empty() && !port)
    s.notes.push_back(Refused("Provider", provider, "不是本机 127.0.0.1 上的 http 地址", defaultProvider));
  else if (port > kHighestProviderPort)
    s.notes.push_back(Refused("Provider", provider, "的端口大于 65530（其后五个端口是回显站点和列表、页面站点）", defaultProvider));
  if (!port || port > kHighestProviderPort) port = kDefaultSandboxPort;
  s.provider = Url(port, "");
  // A site given as loopback HTTP is kept as written, path included; an empty one takes the
  // derived address without a note.
  auto site = [&](const char* key, const std::string& value, const std::string& derived) {
    if (LoopbackPort(value)) return value;
    if (!value.empty()) s.notes.push_back(Refused(key, value, "不是本机 127.0.0.1 上的 http 地址", derived));
    return derived;
  };
  s.ipEchoPageA = site("IpEchoPageA", pageA, Url(port + 1, "/"));
  s.ipEchoServiceB = site("IpEchoServiceB", serviceB, Url(port + 3, "/getip.aspx"));
  s.lists = Url(LoopbackPort(site("Lists", lists, Url(port + sandbox_wire::kListSiteOffset, ""))), "");
  s.pages = Url(LoopbackPort(site("Pages", pages, Url(port + sandbox_wire::kPageSiteOffset, ""))), "");
  const std::string defaultFolder = programDir + "\\sandbox";
  if (folder.empty()) folder = "sandbox";
  if (const std::string why = FolderProblem(folder); !why.empty()) {
    s.notes.push_back(Refused("Folder", folder, why, defaultFolder));
    folder = defaultFolder;
  }
  // A relative folder such as "box" becomes the program's folder plus "\box"; trailing separators
  // are then removed, though a single character is kept.
  s.folder = Absolute(folder) ? folder : programDir + "\\" + folder;
  while (s.folder.size() > 1 && Separator(s.folder.back())) s.folder.pop_back();
  return s;
}

std::string SandboxSettingsNotice(const SandboxSettings& settings) {
  if (settings.notes.empty()) return {};
  std::string text = "sandbox.ini 中以下设置没有采用：";
  for (const std::string& note : settings.notes) text += "\r\n" + note;
  return text;
}

}  // namespace rv
