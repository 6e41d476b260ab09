/*
 * Parses the [Control] and [Ledger] sections into settings and collects one user-facing sentence
 * for each bad value. It can also rewrite the file's Key line without touching its other bytes.
 * The text is split into lines, and each line is classified as a header, a pair or nothing. Within
 * a section, the first value of each lowercase name is kept. LoadControlFile reads and parses the
 * file; when the interface is on but the key is short, it makes a random key and writes the file
 * back through a temporary file.
 */
#include "control/control_file.h"

#include <cctype>
#include <map>

#include "control/json.h"
#include "platform/files.h"

namespace rv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file: its text [begin, end) without the line end, and
// where the next line begins.
struct Line {
  size_t begin = 0, end = 0, next = 0;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  // A leading UTF-8 byte order mark is skipped so that it never becomes part of the first line's
  // text.
  size_t at = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    Line line{at, newline == std::string_view::npos ? text.size() : newline, 0};
    line.next = newline == std::string_view::npos ? text.size() : newline + 1;
    // A CR before the LF is cut from [begin, end) but stays before `next`, so rewrites keep CRLF
    // ends; a last line without an LF ends at the text's end.
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    lines.push_back(line);
    at = line.next;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a line of the file is: a section header (its name), a name=value
// pair, or nothing that counts (blank, comment, anything else).
struct Entry {
  enum class Kind { Other, Section, Pair } kind = Kind::Other;
  std::string name;  // lowercase
  std::string_view value;
};

Entry Read(std::string_view raw) {
  const std::string_view line = Trim(raw);
  if (line.empty() || line[0] == ';' || line[0] == '#') return {};
  // A header without ']' takes the rest of the line as its name, because npos - 1 makes substr
  // clamp to the end; "[]" gives an empty name.
  if (line[0] == '[') return {Entry::Kind::Section, Lower(Trim(line.substr(1, line.find(']') - 1))), {}};
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return {Entry::Kind::Pair, Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1))};
}

// A value as it may be shown in the notice: short, and only its visible ASCII.
std::string Shown(std::string_view value) {
  std::string out;
  // Example: "12 3" shows as "12?3"; a 50-character value shows its first 40 characters followed
  // by "...".
  for (char c : value.substr(0, 40)) out += c > ' ' && c <= '~' ? c : '?';
  return value.size() > 40 ? out + "..." : out;
}

bool VisibleAscii(std::string_view s) {
  for (char c : s)
    if (c <= ' ' || c > '~') return false;
  return true;
}

bool HasControlCharacter(std::string_view s) {
  for (char c : s)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
  return false;
}

// -1: off, 1: on, 0: neither.
int Switch(std::string_view value) {
  const std::string v = Lower(value);
  if (v.empty() || v == "0" || v == "no" || v == "false" || v == "off") return -1;
  if (v == "1" || v == "yes" || v == "true" || v == "on") return 1;
  return 0;
}

int Port(std::string_view value) {
  if (value.empty()) return kDefaultControlPort;
  // Values longer than five characters are rejected before accumulating, which keeps `port` within
  // int; "80" parses but fails the 1024 floor and gives 0.
  if (value.size() > 5) return 0;
  int port = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port >= 1024 && port <= 65535 ? port : 0;
}

void Check(ControlSettings& s, std::string_view port) {
  s.port = Port(port);
  if (!s.port) s.problems.push_back("Port=" + Shown(port) + " 不是 1024 到 65535 之间的端口。");
  // Visibility is checked only on a key long enough to be kept, since a short key is replaced by
  // LoadControlFile anyway.
  if (!s.NeedsKey() && !VisibleAscii(s.key)) s.problems.push_back("Key 只能由可见的 ASCII 字符组成（不含空格）。");
  if (s.key.size() > kMaxControlKeyLength)
    s.problems.push_back(std::string("Key 长于 ").append(std::to_string(kMaxControlKeyLength)) + " 个字符。");
  if (!json::IsUtf8(s.onNewAddress)) s.problems.push_back("OnNewAddress 不是 UTF-8 文本。");
  else if (HasControlCharacter(s.onNewAddress)) s.problems.push_back("OnNewAddress 中有控制字符。");
  if (s.onNewAddress.size() > kMaxOnNewAddressBytes)
    s.problems.push_back(std::string("OnNewAddress 长于 ").append(std::to_string(kMaxOnNewAddressBytes)) +
                         " 字节。");
}

std::string LineEnd(std::string_view text) {
  const size_t newline = text.find('\n');
  // CRLF is chosen unless the first LF has no CR before it; a text with no LF, or whose first byte
  // is an LF, gets CRLF.
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] != '\r' ? "\n" : "\r\n";
}

bool WriteReplacing(FilesApi& files, const std::string& path, const std::string& bytes) {
  const std::string fresh = path + ".tmp";
  // A leftover temporary file is removed first; if that fails, nothing is written.
  if (!files.Remove(fresh)) return false;
  // The bytes go to the temporary file, which then replaces the target; on any failure the
  // temporary file is removed and false is returned.
  if (files.WriteWhole(fresh, bytes) && files.Replace(fresh, path)) return true;
  files.Remove(fresh);
  return false;
}

}  // namespace

namespace {

// The first value of each name (lowercase) in the file's section `section`,
// as the system's own profile reader takes them.
std::map<std::string, std::string_view> SectionValues(std::string_view text, std::string_view section) {
  std::map<std::string, std::string_view> values;
  bool inSection = false;
  for (const Line& line : Lines(text)) {
    const Entry entry = Read(text.substr(line.begin, line.end - line.begin));
    // Every header resets inSection, so pairs before any header or under another section are
    // ignored, while a repeated section of the same name contributes again.
    if (entry.kind == Entry::Kind::Section) inSection = entry.name == section;
    // emplace leaves an existing name untouched, so the first value of a name wins.
    if (entry.kind == Entry::Kind::Pair && inSection) values.emplace(entry.name, entry.value);
  }
  return values;
}

std::string_view ValueOf(const std::map<std::string, std::string_view>& values, const std::string& name) {
  const auto it = values.find(name);
  return it == values.end() ? std::string_view() : it->second;
}

std::string Notice(const char* what, const std::vector<std::string>& problems) {
  if (problems.empty()) return {};
  std::string text = std::string(kControlFileName) + what;
  for (const std::string& problem : problems) text += "\r\n" + problem;
  return text;
}

std::string TooBig() {
  return std::string("文件大于 ").append(std::to_string(kMaxControlFileBytes / 1024)) + " KiB，没有读取。";
}

// A whole number from 0 to `most`, digits only; empty: `fallback`; -1 for
// anything else.
int Count(std::string_view value, int fallback, int most) {
  if (value.empty()) return fallback;
  // At most nine digits keep n below 10^9, which fits in int; for example Count("1000001", 0,
  // 1000000) gives -1.
  if (value.size() > 9) return -1;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= most ? n : -1;
}

}  // namespace

ControlSettings ParseControlFile(std::string_view text) {
  ControlSettings s;
  // An oversize file yields only the size problem; enabled stays false and no value is read.
  if (text.size() > kMaxControlFileBytes) {
    s.problems.push_back(TooBig());
    return s;
  }
  const auto values = SectionValues(text, "control");
  const std::string_view enabled = ValueOf(values, "enabled");
  s.key = std::string(ValueOf(values, "key"));
  s.onNewAddress = std::string(ValueOf(values, "onnewaddress"));
  const int on = Switch(enabled);
  // An unrecognised Enabled value becomes a problem and reads as off.
  if (on == 0) s.problems.push_back("Enabled=" + Shown(enabled) + " 应为 1（开启）或 0（关闭）。");
  s.enabled = on == 1;
  // Port, Key and OnNewAddress are checked only when the interface is enabled, so a file that is
  // off but has a bad port gives no notice.
  if (s.enabled) Check(s, ValueOf(values, "port"));
  return s;
}

LedgerSettings ParseLedgerSection(std::string_view text) {
  LedgerSettings s;
  if (text.size() > kMaxControlFileBytes) return s;  // the control section's notice says so
  const auto values = SectionValues(text, "ledger");
  const std::string_view enabled = ValueOf(values, "enabled");
  const int on = Switch(enabled);
  if (on == 0) s.problems.push_back("[Ledger] Enabled=" + Shown(enabled) + " 应为 1（开启）或 0（关闭）。");
  s.enabled = on == 1;
  // When the ledger is off, Days and GiveUpAfter stay at their defaults and are not checked.
  if (!s.enabled) return s;
  const std::string_view days = ValueOf(values, "days"), giveUp = ValueOf(values, "giveupafter");
  s.days = Count(days, kDefaultLedgerDays, kMaxLedgerDays);
  if (s.days < 0)
    s.problems.push_back("Days=" + Shown(days) + " 应为 0 到 " + std::to_string(kMaxLedgerDays) + " 之间的整数。");
  s.giveUpAfter = Count(giveUp, 0, kMaxGiveUpAfter);
  if (s.giveUpAfter < 0)
    s.problems.push_back("GiveUpAfter=" + Shown(giveUp) + " 应为 0 到 " + std::to_string(kMaxGiveUpAfter) +
                         " 之间的整数。");
  return s;
}

std::string LedgerNotice(const LedgerSettings& settings) {
  return Notice("：IP 记录簿没有开启。", settings.problems);
}

std::string WithControlKey(std::string_view text, std::string_view key) {
  const std::string keyLine = "Key=" + std::string(key);
  const std::string end = LineEnd(text);
  bool inSection = false, sectionFound = false;
  size_t insertAt = 0;  // after the first section's last line that counts
  for (const Line& line : Lines(text)) {
    const Entry entry = Read(text.substr(line.begin, line.end - line.begin));
    if (entry.kind == Entry::Kind::Section) {
      // Only the first [Control] section is edited: any later header, even another [Control], ends
      // it for good.
      if (sectionFound) inSection = false;
      else inSection = sectionFound = entry.name == "control";
    }
    if (!inSection) continue;
    if (entry.kind == Entry::Kind::Pair && entry.name == "key")
      return std::string(text.substr(0, line.begin)) + keyLine + std::string(text.substr(line.end));
    // Comments count as non-blank, so the key goes after the section's last comment or pair and
    // ahead of any trailing blank lines.
    if (!Trim(text.substr(line.begin, line.end - line.begin)).empty()) insertAt = line.next;
  }
  std::string out(text);
  // A last line without its line end gets one (a lone CR its LF) before the key.
  const auto ending = [&](size_t at) -> std::string {
    if (at == 0 || text[at - 1] == '\n') return "";
    return text[at - 1] == '\r' ? "\n" : end;
  };
  // With no [Control] section, one is appended at the end of the text, after a line end if the
  // last line lacks one.
  if (!sectionFound) return out + ending(out.size()) + "[Control]" + end + keyLine + end;
  const std::string before = ending(insertAt);
  // Example: "[Control]\r\nEnabled=1" has insertAt at the text's end, so `before` is "\r\n" and
  // the result ends "Enabled=1\r\nKey=K" with no final line end, as the original had none;
  // elsewhere the key line carries its own end.
  return out.insert(insertAt, before + keyLine + (before.empty() ? end : ""));
}

std::string NewControlKey(const RandomBytes& random) {
  unsigned char bytes[16];
  if (!random || !random(bytes, sizeof bytes)) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    // Each byte becomes two digits, high nibble first (0xA3 gives "a3"), so 16 bytes make 32
    // characters, which is above kMinControlKeyLength.
    key += kHex[b >> 4];
    key += kHex[b & 0xF];
  }
  return key;
}

ControlSettings LoadControlFile(FilesApi& files, const std::string& programDir, const RandomBytes& random) {
  const std::string path = programDir + "\\" + kControlFileName;
  // One byte past the limit is asked for so that ParseControlFile can tell an oversize file from
  // one exactly at the limit.
  const std::string text = files.ReadWhole(path, kMaxControlFileBytes + 1);
  ControlSettings s = ParseControlFile(text);
  // A file that keeps the interface off, or that already has a long enough key, is returned as it
  // is and never rewritten.
  if (!s.On() || !s.NeedsKey()) return s;
  s.key = NewControlKey(random);
  if (s.key.empty()) {
    s.problems.push_back("无法生成随机密钥。");
  } else if (!WriteReplacing(files, path, WithControlKey(text, s.key))) {
    // The key is cleared when it cannot be saved, and the added problem keeps the interface off.
    s.key.clear();
    s.problems.push_back("无法把新生成的密钥写入文件（文件或文件夹是只读的，或被其他程序占用）。");
  }
  return s;
}

std::string ControlFileNotice(const ControlSettings& settings) {
  return Notice("：控制接口没有开启。", settings.problems);
}

}  // namespace rv
