// Browser cleanup on a real folder tree.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "netenv/netenv.h"
#include "support/world.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
// Registry path of the typed-address key tree; the history test adds it and one subkey, and
// expects both gone while an unrelated key stays.
constexpr const char* kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

// Each test gets a fresh test::World and the folder-backed browser store inside it, so files can
// be planted under the store root before ClearBrowserTraces runs and inspected after.
class BrowserCleanup : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and w is declared before store and root, so
  // *w.browser already exists when store is bound here.
  BrowserCleanup() : store(*w.browser), root(store.root()) {}

  // Creates any missing parent folders first, so a test can plant a file deep in a tree that does
  // not exist yet; the temporary stream writes and closes by the end of the statement.
  void Put(const std::string& relative, const std::string& bytes = "data") {
    fs::path p = root / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // symlink_status judges a symbolic link by the link itself, so a link whose target was cleared
  // still counts as present, and a removed link counts as gone.
  bool Exists(const std::string& relative) { return fs::exists(fs::symlink_status(root / relative)); }
  // Reads the whole file as bytes, NULs included; a file that does not exist gives an empty string
  // because the stream just fails.
  std::string Read(const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Position of the first journal line that starts with `prefix`.
  size_t Step(const std::string& prefix) {
    auto j = store.Journal();
    auto it = std::find_if(j.begin(), j.end(), [&](auto& l) { return l.rfind(prefix, 0) == 0; });
    // With no matching line the iterator is end and the result is the journal length, which sorts
    // after every real step, so EXPECT_LT passes when only its later step is missing.
    return static_cast<size_t>(it - j.begin());
  }

  test::World w;
  FolderBrowserStore& store;
  fs::path root;
};

// The cookie entry carries the kCookieCacheEntry flag bit and the page entry only type 1; both
// must leave the store's cache list, and files go while their folders are kept.
TEST_F(BrowserCleanup, CookiesAndCacheFilesGoTheirFoldersStay) {
  Put("Cookies/user@site.txt");
  Put("Cookies/Low/user@other.txt");
  Put("INetCache/IE/ABCD1234/page[1].htm");
  store.AddUrlCacheEntry("Cookie:user@site.example/", kCookieCacheEntry | 1);
  store.AddUrlCacheEntry("http://site.example/page.htm", 1);
  ClearBrowserTraces(w.app);
  EXPECT_FALSE(Exists("Cookies/user@site.txt"));
  EXPECT_FALSE(Exists("Cookies/Low/user@other.txt"));
  EXPECT_FALSE(Exists("INetCache/IE/ABCD1234/page[1].htm"));
  EXPECT_TRUE(fs::is_directory(root / "Cookies/Low"));
  EXPECT_TRUE(fs::is_directory(root / "INetCache/IE/ABCD1234"));
  EXPECT_TRUE(store.UrlCacheEntries().empty());
  // Cookies first (their cache entries, then their files), then the cache.
  EXPECT_LT(Step("uncache Cookie:"), Step("remove Cookies/"));
  EXPECT_LT(Step("remove Cookies/"), Step("uncache http:"));
  EXPECT_LT(Step("uncache http:"), Step("remove INetCache/"));
}

TEST_F(BrowserCleanup, HistoryGoesExceptDesktopIni) {
  Put("History/desktop.ini", "[.ShellClassInfo]");
  Put("History/History.IE5/MSHist01/visit.dat");
  Put("History/History.IE5/Desktop.ini");
  Put("Windows/History/old.dat");
  store.AddUserKey(kTypedUrls);
  store.AddUserKey(std::string(kTypedUrls) + "\\url1");
  store.AddUserKey("Software\\Other");
  ClearBrowserTraces(w.app);
  // Compared byte for byte, so the kept file may be neither truncated nor zeroed.
  EXPECT_EQ(Read("History/desktop.ini"), "[.ShellClassInfo]");
  EXPECT_TRUE(Exists("History/History.IE5/Desktop.ini"));  // so its folder stays too
  // MSHist01 held only visit.dat and has no desktop.ini, so the folder itself must be gone as
  // well.
  EXPECT_FALSE(Exists("History/History.IE5/MSHist01"));
  EXPECT_FALSE(Exists("Windows/History/old.dat"));
  EXPECT_EQ(store.UserKeys(), (std::vector<std::string>{"Software\\Other"}));
  // Typed addresses, then the Windows directory's history, then the user's.
  EXPECT_LT(Step("unkey"), Step("remove Windows/History/"));
  EXPECT_LT(Step("remove Windows/History/"), Step("remove History/"));
}

TEST_F(BrowserCleanup, IndexIsZeroedFromByte64BeforeItIsRemoved) {
  // One filler byte repeated 300 times, so every byte the cleanup zeroes shows up as a difference.
  const std::string original(300, '\xAB');
  Put("History/History.IE5/index.dat", original);
  Put("History/History.IE5/MSHist01/index.dat", original);
  // MarkInUse makes this index.dat count as held open, so it cannot be removed and only its
  // zeroing can be observed.
  store.MarkInUse((root / "History/History.IE5/index.dat").string());
  ClearBrowserTraces(w.app);
  // The one in use stays, its records gone; the other is zeroed, then removed.
  EXPECT_EQ(Read("History/History.IE5/index.dat"), original.substr(0, 64) + std::string(236, '\0'));
  EXPECT_FALSE(Exists("History/History.IE5/MSHist01/index.dat"));
  EXPECT_LT(Step("zero History/History.IE5/MSHist01/index.dat"),
            Step("remove History/History.IE5/MSHist01/index.dat"));
}

// The Cookies and Windows folders are removed outright and no typed-address key exists, yet the
// later cache and history steps must still run.
TEST_F(BrowserCleanup, MissingKeyAndFoldersDoNotStopTheLaterSteps) {
  fs::remove_all(root / "Cookies");
  fs::remove_all(root / "Windows");
  Put("History/visit.dat");
  Put("INetCache/page.htm");
  store.AddUserKey("Software\\Other");
  ClearBrowserTraces(w.app);
  EXPECT_FALSE(Exists("INetCache/page.htm"));
  EXPECT_FALSE(Exists("History/visit.dat"));
  EXPECT_EQ(store.UserKeys(), (std::vector<std::string>{"Software\\Other"}));
}

TEST_F(BrowserCleanup, ReadOnlyFilesAreMadeWritableFirst) {
  Put("History/locked.dat");
  Put("Cookies/locked.txt");
  // Mode 0444 leaves read permission only, for a history file and a cookie file alike; both must
  // still be removed.
  chmod((root / "History/locked.dat").c_str(), 0444);
  chmod((root / "Cookies/locked.txt").c_str(), 0444);
  ClearBrowserTraces(w.app);
  EXPECT_FALSE(Exists("History/locked.dat"));
  EXPECT_FALSE(Exists("Cookies/locked.txt"));
}

TEST_F(BrowserCleanup, LinksAreNeverFollowedOutOfTheStore) {
  // A sibling of the store root named after its last component plus "-outside", so it lies outside
  // the tree being cleared.
  const fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "mine";
  // Directory links in both Cookies and History point at the outside folder; keep.txt surviving
  // shows the cleanup never descends through either link.
  fs::create_directory_symlink(outside, root / "Cookies/elsewhere");
  fs::create_directory_symlink(outside, root / "History/elsewhere");
  ClearBrowserTraces(w.app);
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_FALSE(Exists("History/elsewhere"));  // the link itself goes with the history
  // Removed by hand because it lies outside the store and the World does not clear it.
  fs::remove_all(outside);
}

// The connect button starts the cleanup before it validates the inputs, so
// an empty form still clears when the box is ticked, and nothing when not.
TEST_F(BrowserCleanup, ConnectStartsItOnlyWhenTicked) {
  Put("Cookies/user@site.txt");
  // The form starts empty and the box unticked, so this first click is refused and must touch
  // nothing.
  w.Start(Edition::Static);
  w.Click("StaticLineWindow", "按钮_连接");
  w.Run(2000);
  ASSERT_FALSE(w.dialogs->Boxes().empty());  // the empty server address was refused
  EXPECT_TRUE(Exists("Cookies/user@site.txt"));
  // An empty journal shows that no cleanup step ran at all, not only that this one file survived.
  EXPECT_TRUE(store.Journal().empty());

  w.W("StaticLineWindow").SetChecked("选择框_IE缓存和cookie", true);
  w.Click("StaticLineWindow", "按钮_连接");
  w.Run(2000);
  EXPECT_FALSE(Exists("Cookies/user@site.txt"));
  // Only the file goes; the Cookies folder itself stays, as in the first test.
  EXPECT_TRUE(fs::is_directory(root / "Cookies"));
}

// Of four malformed entry files (empty, flags with no URL, a flag line of zz, and 1 << 20 =
// 1,048,576 bytes with no line break), none is listed; only the entry added through the store
// appears.
TEST(FolderBrowserStore, MalformedCacheEntriesAreSkipped) {
  test::World w;
  FolderBrowserStore& store = *w.browser;
  const fs::path cache = fs::path(store.root()) / "UrlCache";
  std::ofstream(cache / "empty");
  std::ofstream(cache / "no-url") << "00100000\n";
  std::ofstream(cache / "bad-flags") << "zz\nhttp://a.example/\n";
  std::ofstream(cache / "huge", std::ios::binary) << std::string(1 << 20, 'x');
  store.AddUrlCacheEntry("http://b.example/", 1);
  auto entries = store.UrlCacheEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].sourceUrl, "http://b.example/");
  EXPECT_EQ(entries[0].type, 1u);
  // The URL inside the bad-flags file never became an entry, so removing it reports false, while
  // the real one reports true.
  EXPECT_FALSE(store.RemoveUrlCacheEntry("http://a.example/"));
  EXPECT_TRUE(store.RemoveUrlCacheEntry("http://b.example/"));
}

// A lower-case subkey goes with the tree, TypedURLsOld only shares a prefix and stays, and a
// second delete finds nothing and returns false.
TEST(FolderBrowserStore, KeyTreesDeleteWithoutRegardToCase) {
  test::World w;
  FolderBrowserStore& store = *w.browser;
  store.AddUserKey("Software\\A\\TypedURLs");
  store.AddUserKey("software\\a\\typedurls\\x");
  store.AddUserKey("Software\\A\\TypedURLsOld");
  EXPECT_TRUE(store.DeleteUserKeyTree("Software\\A\\TypedURLs"));
  EXPECT_EQ(store.UserKeys(), (std::vector<std::string>{"Software\\A\\TypedURLsOld"}));
  EXPECT_FALSE(store.DeleteUserKeyTree("Software\\A\\TypedURLs"));
}

// A key list far past a megabyte: adding or deleting a key keeps every
// other key whole, the ones at the end of the file included.
TEST(FolderBrowserStore, ALongKeyListIsNeverRewrittenFromPartOfIt) {
  test::World w;
  FolderBrowserStore& store = *w.browser;
  const std::string path = store.root() + "/registry.txt";
  // Each key is 25 characters plus seven digits (1000000 + i stays seven digits below 120000), so
  // with CRLF every line is 34 bytes.
  auto key = [](int i) { return "Software\\Rovanta\\Keys\\Key" + std::to_string(1000000 + i); };
  std::string list;
  for (int i = 0; i < 120000; ++i) list += key(i) + "\r\n";
  // 120000 lines of 34 bytes make 4,080,000 bytes, past the 3,145,728 of 3 << 20.
  ASSERT_GT(list.size(), 3u << 20);
  std::ofstream(path, std::ios::binary) << list;

  store.AddUserKey("Software\\Added");
  std::vector<std::string> keys = store.UserKeys();
  ASSERT_EQ(keys.size(), 120001u);
  EXPECT_EQ(keys[119999], key(119999));
  EXPECT_EQ(keys.back(), "Software\\Added");

  // One key near the end and one near the start, so both the tail and the head of the file must
  // survive the rewrite.
  EXPECT_TRUE(store.DeleteUserKeyTree(key(119990)));
  EXPECT_TRUE(store.DeleteUserKeyTree(key(5)));
  keys = store.UserKeys();
  ASSERT_EQ(keys.size(), 119999u);
  for (int i = 0; i < 120000; ++i) {
    if (i == 5 || i == 119990) continue;
    // Each deleted key before i moves it down one place; i = 119995 lands at 119995 - 1 - 1 =
    // 119993.
    ASSERT_EQ(keys[static_cast<size_t>(i - (i > 5) - (i > 119990))], key(i)) << i;
  }
  EXPECT_EQ(keys.back(), "Software\\Added");
}

// A list that does not end its last line still gets the new key on a line of its own.
TEST(FolderBrowserStore, AnAddedKeyNeverJoinsAnUnfinishedLastLine) {
  test::World w;
  FolderBrowserStore& store = *w.browser;
  // The last line, Software\B, has no closing CRLF.
  std::ofstream(store.root() + "/registry.txt", std::ios::binary) << "Software\\A\r\nSoftware\\B";
  store.AddUserKey("Software\\C");
  EXPECT_EQ(store.UserKeys(), (std::vector<std::string>{"Software\\A", "Software\\B", "Software\\C"}));
}

// A line longer than any key path is no list this store wrote: it is left as it is.
TEST(FolderBrowserStore, AListItCannotReadWholeIsLeftAsItIs) {
  test::World w;
  FolderBrowserStore& store = *w.browser;
  const std::string path = store.root() + "/registry.txt";
  // A 200000-character line between two keys; the delete must fail and the file must compare equal
  // byte for byte afterwards.
  const std::string list = "Software\\A\n" + std::string(200000, 'x') + "\nSoftware\\B\n";
  std::ofstream(path, std::ios::binary) << list;
  EXPECT_FALSE(store.DeleteUserKeyTree("Software\\A"));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), list);
}

}  // namespace
}  // namespace rv
