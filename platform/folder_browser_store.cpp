#include "platform/folder_browser_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/local_files.h"
#include "platform/path_attributes.h"

namespace rv {

namespace {

constexpr size_t kMaxCacheEntryBytes = 8 * 1024;
// A registry path is far shorter; a longer line is no key list this store wrote.
constexpr size_t kMaxKeyLineBytes = 64 * 1024;

// A file of its own: no folder, no link (whose target may lie outside the store).
bool PlainFile(const std::string& path) {
  const PathAttributes a = PathAttributesOf(path);
  return a.exists && !a.folder && !a.link;
}

// At most `limit` bytes of a plain file; empty when it cannot be read.
std::string ReadBounded(const std::string& path, size_t limit) {
  if (!PlainFile(path)) return {};
  return ReadLocalFile(path, limit).value_or(std::string());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = TextLines(text);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

std::string AsciiLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Registry paths compare without regard to letter case; a key owns the
// keys whose path continues it after a backslash.
bool KeyIsOrIsBelow(const std::string& key, const std::string& top) {
  std::string k = AsciiLower(key), t = AsciiLower(top);
  return k == t || (k.size() > t.size() && k.compare(0, t.size(), t) == 0 && k[t.size()] == '\\');
}

// A cache entry file: type flags in hex, then the source URL.
bool ParseCacheEntry(const std::string& text, UrlCacheEntry* entry) {
  std::vector<std::string> lines = Lines(text);
  if (lines.size() < 2) return false;
  char* end = nullptr;
  unsigned long type = std::strtoul(lines[0].c_str(), &end, 16);
  if (end == lines[0].c_str() || *end != '\0') return false;
  entry->type = static_cast<uint32_t>(type);
  entry->sourceUrl = lines[1];
  return true;
}

// Hands each non-empty line of the key list to `take` (CR LF or LF, the CR
// dropped), reading the file in pieces however long it is. False when it
// cannot be read to its end or holds a line longer than any key, so that
// nothing is ever rewritten from part of the list. No file is an empty list.
template <typename Take>
bool ForEachKeyLine(const std::string& path, Take take) {
  if (!PathAttributesOf(path).exists) return true;
  if (!PlainFile(path)) return false;
  LocalFile in = OpenLocalFile(path, "rb");
  if (!in) return false;
  std::string line;
  std::string piece(64 * 1024, '\0');  // on the heap: this runs on workers' small stacks too
  for (size_t got; (got = std::fread(piece.data(), 1, piece.size(), in.get())) > 0;) {
    const char* end = piece.data() + got;
    for (const char* at = piece.data(); at < end;) {
      const char* feed = std::find(at, end, '\n');
      line.append(at, feed);
      if (line.size() > kMaxKeyLineBytes) return false;
      if (feed == end) break;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) take(line);
      line.clear();
      at = feed + 1;
    }
  }
  if (std::ferror(in.get())) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) take(line);
  return true;
}

// Whether the file ends in a line feed (or is empty or missing).
bool EndsLine(const std::string& path) {
  LocalFile in = OpenLocalFile(path, "rb");
  const int64_t size = in ? LocalFileSize(in.get()) : -1;
  if (size <= 0) return true;
  return SeekLocalFile(in.get(), static_cast<uint64_t>(size - 1)) && std::fgetc(in.get()) == '\n';
}

}  // namespace

void FolderBrowserStore::CreateLayout() {
  for (const char* sub : {"", "/Cookies", "/INetCache", "/History", "/Windows", "/Windows/History",
                          "/UrlCache"})
    MakeLocalFolder(root_ + sub);
}

void FolderBrowserStore::AddUrlCacheEntry(const std::string& sourceUrl, uint32_t type) {
  std::lock_guard<std::mutex> lock(mutex_);
  MakeLocalFolder(CacheFolder());
  for (int n = 0;; ++n) {
    std::string path = CacheFolder() + "/entry" + std::to_string(n);
    if (PathAttributesOf(path).exists) continue;
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08x", static_cast<unsigned>(type));
    WriteLocalFile(path, std::string(flags) + "\n" + sourceUrl + "\n");
    return;
  }
}

// Appended: the list is never read for it, so its length does not matter.
void FolderBrowserStore::AddUserKey(const std::string& subKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string line = (EndsLine(KeyListPath()) ? "" : "\n") + subKey + "\n";
  if (LocalFile out = OpenLocalFile(KeyListPath(), "ab")) std::fwrite(line.data(), 1, line.size(), out.get());
}

std::vector<std::string> FolderBrowserStore::UserKeys() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  ForEachKeyLine(KeyListPath(), [&](const std::string& k) { keys.push_back(k); });
  return keys;
}

void FolderBrowserStore::MarkInUse(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  inUse_.insert(path);
}

std::vector<std::string> FolderBrowserStore::Journal() {
  std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

void FolderBrowserStore::Note(const std::string& what, const std::string& path) {
  std::string shown = path;
  if (shown.compare(0, root_.size() + 1, root_ + "/") == 0) shown = shown.substr(root_.size() + 1);
  std::lock_guard<std::mutex> lock(mutex_);
  journal_.push_back(what + " " + shown);
}

std::vector<UrlCacheEntry> FolderBrowserStore::UrlCacheEntries() {
  std::vector<UrlCacheEntry> out;
  std::vector<FolderEntry> files;
  if (!ListFolder(CacheFolder(), &files)) return out;
  std::sort(files.begin(), files.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& f : files) {
    UrlCacheEntry entry;
    if (!f.folder && !f.link &&
        ParseCacheEntry(ReadBounded(CacheFolder() + "/" + f.name, kMaxCacheEntryBytes), &entry))
      out.push_back(entry);
  }
  return out;
}

bool FolderBrowserStore::RemoveUrlCacheEntry(const std::string& sourceUrl) {
  std::vector<FolderEntry> files;
  if (!ListFolder(CacheFolder(), &files)) return false;
  for (const FolderEntry& f : files) {
    std::string path = CacheFolder() + "/" + f.name;
    UrlCacheEntry entry;
    if (f.folder || f.link || !ParseCacheEntry(ReadBounded(path, kMaxCacheEntryBytes), &entry) ||
        entry.sourceUrl != sourceUrl)
      continue;
    if (!RemoveLocalFile(path)) return false;
    Note("uncache", sourceUrl);
    return true;
  }
  return false;
}

std::string FolderBrowserStore::SpecialFolder(BrowserFolder which) {
  switch (which) {
    case BrowserFolder::Cookies: return root_ + "/Cookies";
    case BrowserFolder::InternetCache: return root_ + "/INetCache";
    case BrowserFolder::History: return root_ + "/History";
  }
  return {};
}

std::string FolderBrowserStore::WindowsDirectory() { return root_ + "/Windows"; }

std::string FolderBrowserStore::ChildPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool FolderBrowserStore::ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  const std::optional<std::vector<std::string>> names = LocalFolderNames(folder);
  if (!names) return false;
  for (const std::string& name : *names) {
    const PathAttributes a = PathAttributesOf(ChildPath(folder, name));
    if (a.exists) entries->push_back({name, a.folder, a.readOnly, a.link});
  }
  return true;
}

bool FolderBrowserStore::ClearReadOnly(const std::string& path) {
  const PathAttributes a = PathAttributesOf(path);
  if (!a.exists || a.link) return false;
  return AllowLocalWrite(path);
}

bool FolderBrowserStore::ZeroFrom(const std::string& path, uint64_t offset) {
  if (!PlainFile(path)) return false;
  LocalFile f = OpenLocalFile(path, "r+b");
  const int64_t length = f ? LocalFileSize(f.get()) : -1;
  if (length < 0) return false;
  const uint64_t size = static_cast<uint64_t>(length);
  const char zeros[4096] = {};
  bool ok = true;
  if (offset < size) {
    ok = SeekLocalFile(f.get(), offset);
    for (uint64_t at = offset; ok && at < size;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, size - at));
      ok = std::fwrite(zeros, 1, n, f.get()) == n;
      at += n;
    }
  }
  ok = std::fclose(f.release()) == 0 && ok;
  if (ok) Note("zero", path);
  return ok;
}

bool FolderBrowserStore::RemoveFile(const std::string& path) {
  // A link goes itself, never what it leads to.
  const PathAttributes a = PathAttributesOf(path);
  if (!a.exists || a.folder) return false;
  if (!a.link && a.readOnly) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inUse_.count(path)) return false;
  }
  if (!RemoveLocalFile(path)) return false;
  Note("remove", path);
  return true;
}

bool FolderBrowserStore::RemoveFolder(const std::string& path) {
  // A linked folder (a junction) goes as the link alone.
  if (!PathAttributesOf(path).folder) return false;
  if (!RemoveLocalFolder(path)) return false;  // fails while it holds anything
  Note("rmdir", path);
  return true;
}

bool FolderBrowserStore::DeleteUserKeyTree(const std::string& subKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The keys kept go to a new file that replaces the list only once the
  // whole list was read and written.
  const std::string kept = KeyListPath() + ".new";
  LocalFile out = OpenLocalFile(kept, "wb");
  bool found = false, written = out != nullptr;
  const bool read = written && ForEachKeyLine(KeyListPath(), [&](const std::string& k) {
    if (KeyIsOrIsBelow(k, subKey)) {
      found = true;
      return;
    }
    const std::string line = k + "\n";
    written = written && std::fwrite(line.data(), 1, line.size(), out.get()) == line.size();
  });
  written = out && std::fclose(out.release()) == 0 && written;
  if (!read || !found || !written || !RenameLocalFile(kept, KeyListPath())) {
    RemoveLocalFile(kept);
    return false;
  }
  journal_.push_back("unkey " + subKey);
  return true;
}

}  // namespace rv
