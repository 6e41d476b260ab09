// The plain file calls of the sandbox's folder and browser stores, on the
// host's backend: a link is removed as itself and never followed, folders
// are made with every missing parent, a rename replaces its target.
#include "platform/local_files.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace rv {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a fresh folder of its own under /tmp and removes it, with
// everything left inside, once the test ends.
class LocalFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template must be a writable array. The ASSERT
    // stops SetUp when no folder could be made, and no test then runs against an empty path.
    char folder[] = "/tmp/rovanta-local-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    dir = folder;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(LocalFilesTest, WrittenBytesReadBackUpToTheLimit) {
  // The string is built with an explicit length of 6, so the CR LF pair and the embedded zero byte
  // both stay in it; the read must give back exactly these bytes.
  const std::string bytes("a\r\nb\0c", 6);
  ASSERT_TRUE(WriteLocalFile(dir + "/结果.txt", bytes));
  EXPECT_EQ(ReadLocalFile(dir + "/结果.txt", 100), bytes);
  // A limit of 3 gives the first three bytes, "a\r\n", so the limit shortens the read instead of
  // failing it.
  EXPECT_EQ(ReadLocalFile(dir + "/结果.txt", 3), "a\r\n");
  EXPECT_EQ(ReadLocalFile(dir + "/missing.txt", 100), std::nullopt);
  // WriteLocalFile makes no missing parent folder, so writing into one fails.
  EXPECT_FALSE(WriteLocalFile(dir + "/no-folder/f.txt", "x"));
}

TEST_F(LocalFilesTest, FoldersAreMadeWithTheirParents) {
  EXPECT_TRUE(MakeLocalFolders(dir + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir + "/a/b/c"));
  // Making every level succeeds when the folder is already there, while the single-level call
  // below reports the same folder as a failure.
  EXPECT_TRUE(MakeLocalFolders(dir + "/a"));  // there already
  EXPECT_FALSE(MakeLocalFolder(dir + "/a"));
  WriteLocalFile(dir + "/file", "x");
  // A path whose parent is a plain file cannot be made.
  EXPECT_FALSE(MakeLocalFolders(dir + "/file/sub"));
}

TEST_F(LocalFilesTest, ALinkedFolderIsRemovedAsTheLinkAndWhatItLeadsToStays) {
  MakeLocalFolders(dir + "/outside/deeper");
  WriteLocalFile(dir + "/outside/keep.txt", "mine");
  fs::create_directory_symlink(dir + "/outside", dir + "/link");
  const std::optional<std::vector<std::string>> names = LocalFolderNames(dir + "/link");
  ASSERT_TRUE(names);
  // The link leads to outside, which holds deeper and keep.txt, so the listing must have exactly
  // those two names.
  EXPECT_EQ(names->size(), 2u) << "the listing holds no . or ..";

  EXPECT_FALSE(RemoveLocalFolder(dir + "/outside")) << "a folder that holds anything stays";
  EXPECT_TRUE(RemoveLocalFolder(dir + "/link"));
  // symlink_status looks at the link itself; a plain exists would follow the link to outside,
  // which still exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/link")));
  EXPECT_EQ(ReadLocalFile(dir + "/outside/keep.txt", 100), "mine");
  // deeper holds nothing, so it can be removed.
  EXPECT_TRUE(RemoveLocalFolder(dir + "/outside/deeper"));
  EXPECT_EQ(LocalFolderNames(dir + "/gone"), std::nullopt);
}

TEST_F(LocalFilesTest, ARenameReplacesItsTargetAndAReadOnlyFileIsMadeWritable) {
  WriteLocalFile(dir + "/old", "old");
  WriteLocalFile(dir + "/new", "new");
  ASSERT_TRUE(RenameLocalFile(dir + "/new", dir + "/old"));
  EXPECT_EQ(ReadLocalFile(dir + "/old", 100), "new");
  EXPECT_FALSE(fs::exists(dir + "/new"));

  // Leaves only owner read, so the file is read-only for its owner before AllowLocalWrite runs.
  fs::permissions(dir + "/old", fs::perms::owner_read);
  ASSERT_TRUE(AllowLocalWrite(dir + "/old"));
  EXPECT_NE(fs::status(dir + "/old").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(RemoveLocalFile(dir + "/old"));
  // The second removal fails because the file is already gone.
  EXPECT_FALSE(RemoveLocalFile(dir + "/old"));
}

TEST_F(LocalFilesTest, AnOpenFileIsSizedAndWrittenAtAnOffset) {
  WriteLocalFile(dir + "/f", "abcdef");
  // "r+b" opens for both reading and writing without truncating, so the six bytes are still there
  // to be sized.
  LocalFile f = OpenLocalFile(dir + "/f", "r+b");
  ASSERT_TRUE(f);
  EXPECT_EQ(LocalFileSize(f.get()), 6);
  ASSERT_TRUE(SeekLocalFile(f.get(), 4));
  // Written at offset 4, the two characters overwrite "ef" in place, and the size stays 6.
  std::fputs("XY", f.get());
  // Closing the file flushes its buffered bytes, so ReadLocalFile sees them.
  f.reset();
  EXPECT_EQ(ReadLocalFile(dir + "/f", 100), "abcdXY");
}

TEST(TextLines, SplitAtLineFeedsWithoutTheirCarriageReturns) {
  // A trailing line feed adds no empty line, "\r\n" alone is one empty line, and a carriage return
  // is dropped only at a line's end, even where no line feed follows it.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\rb\r", {"a\rb"}},  // a lone CR inside a line stays
  };
  for (const auto& c : cases) EXPECT_EQ(TextLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace rv
