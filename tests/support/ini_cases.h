/*
 * Two tables of INI cases: reads, each a file text, the section and key asked, a buffer size and
 * the value that comes back; writes, each a file before, writes applied in order, and the whole
 * file after. Each table comes from a function that builds a fresh vector per call. The read cases
 * pin the rules a reader must keep: names trimmed and matched without regard to case, a value
 * trimmed and then stripped of one balanced pair of quotes, the first of duplicate keys or
 * sections winning, and the value cut to the buffer less one byte.
 */
#pragma once
// INI files and what the private-profile calls of a Chinese Windows system
// make of them, shared by the host's tests and the Wine test that runs the
// same table through the real calls. Texts are GBK bytes.
#include <cstddef>
#include <string>
#include <vector>

namespace rv::test {

// "是" "否" and two keys of the settings file, in GBK.
inline const std::string kGbkYes = "\xCA\xC7";
inline const std::string kGbkNo = "\xB7\xF1";
inline const std::string kGbkMarkerKey = "\xCA\xC7\xB7\xF1\xD2\xD1\xC9\xFA\xB3\xC9\xC5\xE4\xD6\xC3";  // 是否已生成配置
inline const std::string kGbkUserKey = "\xD3\xC3\xBB\xA7\xC3\xFB";                                      // 用户名

// One lookup: `file` is written byte for byte, then `key` of `section` is asked for with a buffer
// of `buffer` bytes.
struct IniReadCase {
  const char* name;
  std::string file;
  std::string section, key;
  // Counts the terminating NUL, so at most buffer - 1 bytes come back: 10 gives 9 of 100 x's,
  // 65536 gives 65535 and 1 gives an empty value.
  size_t buffer;
  std::string expected;
  // False where a system whose code page is single-byte (1252) reads the
  // bytes differently: the double-byte characters are what the case is about.
  bool singleByteAgrees = true;
};

inline std::vector<IniReadCase> IniReadCases() {
  const std::string yes = kGbkYes;
  // Cases run in this order; those before the double-byte group read alike on any code page.
  // Worked cut: "cut after a whole character" is 'a' plus four two-byte pairs, 9 bytes, which fits
  // a buffer of 10 exactly; "cut inside a character" is five pairs, and the ninth byte would be
  // half a pair, so only four pairs (8 bytes) come back. In "quotes go before the cut" the quotes
  // are stripped first, leaving abc, then cut to 2 bytes: ab.
  return {
      {"plain", "[1]\r\nkey=value\r\n", "1", "key", 64, "value"},
      {"gbk key and value", "[1]\r\n" + kGbkMarkerKey + "=" + yes + "\r\n", "1", kGbkMarkerKey, 64, yes},
      {"spaces around key and value", "[1]\r\n  key  =  value  \r\n", "1", "key", 64, "value"},
      {"tabs and spaces around the header", "\t[ 1 ]\t\r\nkey=v\r\n", "1", "key", 64, "v"},
      {"inner spaces kept", "[1]\r\n key with space = x y \r\n", "1", "key with space", 64, "x y"},
      {"spaces around the asked key", "[1]\r\nkey=v\r\n", " 1 ", " key ", 64, "v"},
      {"double quotes", "[1]\r\nkey=\"  quoted  \"\r\n", "1", "key", 64, "  quoted  "},
      {"single quotes", "[1]\r\nkey='sq'\r\n", "1", "key", 64, "sq"},
      {"quotes after trimming", "[1]\r\nkey= \t\"a b\" \t\r\n", "1", "key", 64, "a b"},
      {"unbalanced quote", "[1]\r\nkey=\"unbalanced\r\n", "1", "key", 64, "\"unbalanced"},
      {"mixed quotes", "[1]\r\nkey='a\"\r\n", "1", "key", 64, "'a\""},
      {"lone quote", "[1]\r\nkey=\"\r\n", "1", "key", 64, "\""},
      {"empty quotes", "[1]\r\nkey=\"\"\r\n", "1", "key", 64, ""},
      {"empty value", "[1]\r\nkey=\r\n", "1", "key", 64, ""},
      {"blank value", "[1]\r\nkey=  \r\n", "1", "key", 64, ""},
      {"line without =", "[1]\r\nkey\r\nother=o\r\n", "1", "key", 64, ""},
      {"value holding =", "[1]\r\nkey=a=b\r\n", "1", "key", 64, "a=b"},
      {"missing section", "[2]\r\nkey=v\r\n", "1", "key", 64, ""},
      {"missing key", "[1]\r\nother=v\r\n", "1", "key", 64, ""},
      {"empty file", "", "1", "key", 64, ""},
      {"semicolon line is a key", "[1]\r\n;key=x\r\n", "1", ";key", 64, "x"},
      {"semicolon line is no comment", "[1]\r\n;key=x\r\nkey=y\r\n", "1", "key", 64, "y"},
      {"text after the value kept", "[1]\r\nkey=x ;note\r\n", "1", "key", 64, "x ;note"},
      {"LF lines", "[1]\nkey=lf\n", "1", "key", 64, "lf"},
      {"CR lines", "[1]\rkey=cr\r", "1", "key", 64, "cr"},
      {"no newline at the end", "[1]\r\nkey=noeol", "1", "key", 64, "noeol"},
      {"blank lines", "[1]\r\n\r\n\r\nkey=v\r\n", "1", "key", 64, "v"},
      {"duplicate key: first", "[1]\r\nkey=first\r\nkey=second\r\n", "1", "key", 64, "first"},
      {"duplicate section: first", "[1]\r\nkey=first\r\n[1]\r\nkey=second\r\n", "1", "key", 64, "first"},
      {"duplicate section: only the first searched", "[1]\r\nkey=first\r\n[1]\r\nother=o\r\n", "1", "other", 64, ""},
      {"key case", "[1]\r\nKEY=upper\r\n", "1", "key", 64, "upper"},
      {"section case", "[A]\r\nkey=v\r\n", "a", "key", 64, "v"},
      {"header without ]", "[1\r\nkey=v\r\n", "1", "key", 64, ""},
      {"text after ]", "[1]junk\r\nkey=v\r\n", "1", "key", 64, "v"},
      {"name up to the last ]", "[a]b]\r\nkey=v\r\n", "a]b", "key", 64, "v"},
      {"lone [ line", "[1]\r\n[\r\nkey=v\r\n", "1", "key", 64, "v"},
      {"vertical tab, form feed, ctrl-z trimmed", "[1]\r\nkey=\x0B\x0Cx\x1A\r\n", "1", "key", 64, "x"},
      {"full-width space kept", "[1]\r\nkey=\xA1\xA1x\xA1\xA1\r\n", "1", "key", 64, "\xA1\xA1x\xA1\xA1"},
      {"value ends at NUL", std::string("[1]\r\nkey=a\0b\r\n", 13), "1", "key", 64, "a"},
      {"longer than the buffer", "[1]\r\nkey=" + std::string(100, 'x') + "\r\n", "1", "key", 10, std::string(9, 'x')},
      {"quotes go before the cut", "[1]\r\nkey=\"abc\"\r\n", "1", "key", 3, "ab"},
      {"buffer of one", "[1]\r\nkey=v\r\n", "1", "key", 1, ""},
      {"cut after a whole character", "[1]\r\nkey=a" + yes + yes + yes + yes + yes + "\r\n", "1", "key", 10,
       "a" + yes + yes + yes + yes},
      {"long value", "[1]\r\nkey=" + std::string(70000, 'y') + "\r\n", "1", "key", 65536, std::string(65535, 'y')},
      {"utf-8 byte order mark", "\xEF\xBB\xBF[1]\r\nkey=bom\r\n", "1", "key", 64, "bom"},
      // Double-byte characters as a Chinese system reads them.
      {"utf-8 file converted", "\xEF\xBB\xBF[1]\r\nkey=\xE6\x98\xAF\r\n", "1", "key", 64, yes, false},
      {"cut inside a character", "[1]\r\nkey=" + yes + yes + yes + yes + yes + "\r\n", "1", "key", 10,
       yes + yes + yes + yes, false},
      {"trail byte like a letter keeps its case", "[1]\r\n\x81\x41=first\r\n\x81\x61=second\r\n", "1", "\x81\x61", 64,
       "second", false},
      {"trail byte like ] in the header", "[1]\x81]\r\nkey=v\r\n", "1", "key", 64, "v", false},
      {"broken pair reads as ?", "[1]\r\nkey=\x81\x30" "abc\r\n", "1", "key", 64, "?abc", false},
      {"lead byte at the end reads as ?", "[1]\r\nkey=v\x81", "1", "key", 64, "v?", false},
      {"lead byte swallows the CR", "[1]\r\nkey=ab\x81\r\nnext=n\r\n", "1", "key", 64, "ab?", false},
      {"lead byte swallows a quote", "[1]\r\nkey=\"\x81\"\r\n", "1", "key", 64, "\"?", false},
  };
}

// The write cases show the rules: a new key goes after the last line of its section, a new section
// goes at the end, a value is trimmed but its quotes are kept, an existing key keeps its spelling
// when matched in another case, and every line ends in CR LF.
struct IniWriteCase {
  const char* name;
  std::string before;  // the file before the writes; "<none>": no file
  // Each inner vector holds exactly three strings, in this order.
  std::vector<std::vector<std::string>> writes;  // section, key, value
  std::string after;
};

// A `before` equal to this means the runner removes the file rather than writing these bytes.
inline const std::string kNoFile = "<none>";

inline std::vector<IniWriteCase> IniWriteCases() {
  const std::string yes = kGbkYes;
  // In "update, add key, add section" the blank line after key=old is gone from the result:
  // added=a takes its place directly before [2].
  return {
      {"new file", kNoFile,
       {{"1", kGbkMarkerKey, yes}, {"2", "k", ""}, {"3", "k", "  spaced  "}, {"1", "second", "x"}},
       "[1]\r\n" + kGbkMarkerKey + "=" + yes + "\r\nsecond=x\r\n[2]\r\nk=\r\n[3]\r\nk=spaced\r\n"},
      {"update, add key, add section", "; top\r\n[1]\r\nkey=old\r\n\r\n[2]\r\na=1\r\n",
       {{"1", "key", "new"}, {"1", "added", "a"}, {"2", "b", "2"}, {"9", "z", "z"}},
       "; top\r\n[1]\r\nkey=new\r\nadded=a\r\n[2]\r\na=1\r\nb=2\r\n[9]\r\nz=z\r\n"},
      {"LF file rewritten in CR LF", "[1]\nkey=old\nline without eq\n;c\n[2]\na=1", {{"1", "KEY", "new"}},
       "[1]\r\nkey=new\r\nline without eq\r\n;c\r\n[2]\r\na=1\r\n"},
      {"first of duplicates", "[1]\r\nkey=old\r\nkey=dup\r\n[1]\r\nkey=sec\r\n", {{"1", "key", "new"}},
       "[1]\r\nkey=new\r\nkey=dup\r\n[1]\r\nkey=sec\r\n"},
      {"names trimmed", "[ 1 ]\r\n  key  =  old  \r\n", {{"1", "key", "new"}}, "[1]\r\nkey=new\r\n"},
      {"no newline at the end", "[1]\r\nkey=old", {{"1", "key2", "v"}}, "[1]\r\nkey=old\r\nkey2=v\r\n"},
      {"quotes written as given", kNoFile, {{"1", "k", "\"q\""}}, "[1]\r\nk=\"q\"\r\n"},
  };
}

}  // namespace rv::test
