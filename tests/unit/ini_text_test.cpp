// The host's private-profile rules on a file's text: what a rewrite keeps.
#include <gtest/gtest.h>

#include "platform/posix/ini_text.h"
#include "support/ini_cases.h"

namespace rv {
namespace {

TEST(IniText, UpdatesKeepWhatTheyDoNotTouch) {
  ini::Document doc = ini::Document::Parse("[1]\r\nkey=\"q\"\r\nother=o\r\n[2]\r\nx=1\r\n");
  doc.Set("2", "x", "2");
  EXPECT_EQ(doc.Serialize(), "[1]\r\nkey=\"q\"\r\nother=o\r\n[2]\r\nx=2\r\n");
  EXPECT_EQ(doc.Get("1", "key", 64), "q");
}

TEST(IniText, AUtf8FileStaysUtf8WhenWritten) {
  ini::Document doc = ini::Document::Parse("\xEF\xBB\xBF[1]\r\nkey=\xE6\x98\xAF\r\n");
  doc.Set("1", "k2", test::kGbkNo);
  EXPECT_EQ(doc.Serialize(), "\xEF\xBB\xBF[1]\r\nkey=\xE6\x98\xAF\r\nk2=\xE5\x90\xA6\r\n");
}

}  // namespace
}  // namespace rv
