/*
 * Models an INI file the way code page 936 private-profile calls read and write it. Parse
 * normalises the bytes and builds an ordered list of sections and entries, Get and Set look names
 * up in it, and Serialize writes it all back. Scanning steps through CharLen, so a trail byte such
 * as 0x5D (']') is never taken for a delimiter. A UTF-8 file becomes GBK bytes on Parse and UTF-8
 * again on Serialize, and utf8_ remembers which form the file had.
 */
#include "platform/posix/ini_text.h"

#include <algorithm>
#include <utility>

#include "platform/codepage.h"

namespace rv::ini {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Length of the character at `i` of normalised text.
size_t CharLen(std::string_view s, size_t i) {
  // The end check keeps a lead byte in the last position from stepping past the string.
  return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

// White space is single-byte, and no trail byte is white space.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive in ASCII letters; a trail byte is compared as it is.
bool SameName(std::string_view a, std::string_view b) {
  // The sizes are checked first, so b.substr(i, 2) is in range. A double-byte character must match
  // byte for byte, so a trail byte in 'A'-'Z' is not folded.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t n = CharLen(a, i);
    if (n == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

// Position of the first (or last) single-byte `c`, npos when none.
size_t FindChar(std::string_view s, char c, bool last) {
  size_t found = std::string_view::npos;
  // Because the loop steps by CharLen, a trail byte equal to c is skipped: in the pair 0x81 0x5D,
  // the second byte is not a ']'.
  for (size_t i = 0; i < s.size(); i += CharLen(s, i)) {
    if (s[i] != c) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

std::string_view Unquote(std::string_view v) {
  // Only a matching pair is removed: `"x'` keeps both quotes, and a lone `"` stays.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The first `limit` bytes at most, not ending inside a character.
std::string_view CutAtChar(std::string_view v, size_t limit) {
  size_t end = 0;
  for (size_t i = 0; i < v.size();) {
    size_t n = CharLen(v, i);
    // Example: for `ab` plus one double-byte character, limit 4 gives end 4 because the pair fits
    // (2+2 ≤ 4). Limit 3 stops at end 2 and never splits the pair.
    if (i + n > limit) break;
    i += n;
    end = i;
  }
  return v.substr(0, end);
}

// What a section, key or value passed to the calls becomes: a lead byte
// without its trail byte at the end is dropped, then white space is trimmed.
std::string Argument(std::string_view text) {
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    // This finds where the last character starts. A lead byte followed by NUL counts alone, as in
    // NormalizeAnsi.
    i += IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0' ? 2 : 1;
  }
  // A lead byte is dropped only when it starts the last character, so `x` plus a lone lead byte
  // loses it, while a full pair whose trail byte falls in the lead range is kept.
  if (!text.empty() && last == text.size() - 1 && IsLead(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  const std::string normal = NormalizeAnsi(text);
  return std::string(Trim(normal));
}

}  // namespace

std::string NormalizeAnsi(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (!IsLead(c)) {
      out += bytes[i++];
    } else if (i + 1 < bytes.size() && bytes[i + 1] != '\0') {
      if (IsTrail(static_cast<unsigned char>(bytes[i + 1])))
        out.append(bytes.substr(i, 2));
      else
        out += '?';
      i += 2;
    } else {
      // A lead byte in the last position or before a NUL becomes '?' on its own, so the NUL
      // survives.
      out += '?';
      ++i;
    }
  }
  return out;
}

Document Document::Parse(std::string_view fileBytes) {
  Document doc;
  std::string text;
  if (fileBytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    doc.utf8_ = true;
    // With a BOM, the body is converted to GBK bytes first, so every later step sees one byte
    // form; characters GBK cannot hold become '?'.
    text = NormalizeAnsi(Utf8ToGbkBytes(fileBytes.substr(kUtf8Bom.size())));
  } else {
    text = NormalizeAnsi(fileBytes);
  }
  // This unnamed section takes the keys before any header; FindSection never matches it, because
  // its name is nullopt.
  doc.sections_.push_back(Section{});
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n') end += CharLen(rest, end);
    // Stepping over a pair can land one past the end, so the min calls keep substr and
    // remove_prefix in range. Dropping end+1 removes one CR or LF, and a CR LF leaves an empty
    // line that is skipped.
    std::string_view line = Trim(rest.substr(0, std::min(end, rest.size())));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty()) continue;
    if (line.front() == '[') {
      // `[a]b]` names the section `a]b`, because the last ']' is used; `[a` has no ']' and falls
      // through to become a key.
      size_t close = FindChar(line, ']', true);
      if (close != std::string_view::npos) {
        doc.sections_.push_back(Section{std::string(Trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    Entry entry;
    size_t eq = FindChar(line, '=', false);
    if (eq == std::string_view::npos) {
      entry.name = line;
    } else {
      entry.name = Trim(line.substr(0, eq));
      entry.value = std::string(Trim(line.substr(eq + 1)));
    }
    doc.sections_.back().entries.push_back(std::move(entry));
  }
  return doc;
}

const Document::Section* Document::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (s.name && SameName(*s.name, name)) return &s;
  return nullptr;
}

Document::Section* Document::FindSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::string Document::Get(std::string_view section, std::string_view key, size_t bufferSize) const {
  const std::string sectionName = Argument(section);
  const std::string keyName = Argument(key);
  // An empty section or key name, or no room even for the terminator, gives an empty value.
  if (bufferSize == 0 || sectionName.empty() || keyName.empty()) return {};
  const Section* s = FindSection(sectionName);
  if (!s) return {};
  for (const Entry& e : s->entries) {
    if (!SameName(e.name, keyName)) continue;
    if (!e.value) return {};
    std::string_view v = Unquote(*e.value);
    v = v.substr(0, v.find('\0'));
    // The cut comes after unquoting and stopping at a NUL: bufferSize 4 and value `abcdef` give
    // `abc`.
    return std::string(CutAtChar(v, bufferSize - 1));
  }
  return {};
}

void Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionName = Argument(section);
  const std::string keyName = Argument(key);
  std::string v = Argument(value);
  Section* s = FindSection(sectionName);
  if (!s) {
    sections_.push_back(Section{sectionName, {}});
    // A missing section is appended at the end of the file; s is used before anything else is
    // pushed, so the pointer stays valid.
    s = &sections_.back();
  }
  for (Entry& e : s->entries) {
    if (SameName(e.name, keyName)) {
      // Only the first match is replaced; a later key of the same name stays as it is and is never
      // read by Get.
      e.value = std::move(v);
      return;
    }
  }
  s->entries.push_back(Entry{keyName, std::move(v)});
}

std::string Document::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    // The unnamed first section writes no header. Lines are rebuilt from the entries, so blank
    // lines and spacing around '=' are lost.
    if (s.name) out += "[" + *s.name + "]\r\n";
    for (const Entry& e : s.entries) {
      out += e.name;
      if (e.value) out += "=" + *e.value;
      out += "\r\n";
    }
  }
  // The BOM and UTF-8 encoding come back only when Parse found them.
  if (utf8_) return std::string(kUtf8Bom) + GbkBytesToUtf8(out);
  return out;
}

}  // namespace rv::ini
