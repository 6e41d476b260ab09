#pragma once
// An INI file's text as the private-profile calls of a Windows system with
// ANSI code page 936 see it, for the host's ProfileApi:
//  - the file is read as code page 936: a lead byte (0x81-0xFE) takes the
//    next byte with it; a pair that is not a character, or a lead byte at the
//    end or before a NUL, reads as "?" (so a broken lead byte swallows the CR
//    after it). A UTF-8 byte order mark makes the file UTF-8.
//  - lines end at CR or LF; a line starting with "[" and holding a "]" is a
//    section header named by what lies between "[" and the last "]"; other
//    lines are "key=value" (split at the first "="), or a key without value.
//    There are no comments: ";x=1" is the key ";x".
//  - names and values are trimmed of ASCII white space and Ctrl-Z; names
//    compare case-insensitively in ASCII letters only; only the first section
//    of a name is searched, and in it the first key of a name.
//  - a value in matching double or single quotes loses them; a value ends at
//    a NUL; a value longer than the buffer is cut to its size less one byte,
//    never inside a double-byte character.
//  - a write rewrites the whole file in CR LF lines without blank lines,
//    trims the value, replaces the first key of the name in the first section
//    of the name, or adds the key at the end of that section, or a new
//    section at the end of the file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::ini {

class Document {
 public:
  static Document Parse(std::string_view fileBytes);
  // The value GetPrivateProfileStringA gives with a buffer of `bufferSize`.
  std::string Get(std::string_view section, std::string_view key, size_t bufferSize) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // The file's bytes as the write call leaves them.
  std::string Serialize() const;

 private:
  struct Entry {
    std::string name;
    std::optional<std::string> value;  // none: a line without "="
  };
  struct Section {
    std::optional<std::string> name;  // none: the lines before the first header
    std::vector<Entry> entries;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  bool utf8_ = false;
  std::vector<Section> sections_;
};

// Bytes as a code page 936 system reads them back (see above).
std::string NormalizeAnsi(std::string_view bytes);

}  // namespace rv::ini
