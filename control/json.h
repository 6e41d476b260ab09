#pragma once
// The JSON of the control interface: a writer for its answers and a strict
// parser for the bodies it is sent. Both hold to UTF-8; the parser takes
// nothing beyond the standard grammar (no comments, no trailing commas, no
// repeated names in one object) and nests at most `kMaxJsonDepth` deep.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::json {

inline constexpr int kMaxJsonDepth = 32;

// The length of the UTF-8 sequence at `at` (1 to 4), 0 when the bytes there
// are not one (overlong forms, surrogates and values past U+10FFFF are not).
size_t Utf8SequenceAt(std::string_view text, size_t at);
bool IsUtf8(std::string_view text);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string Quote(std::string_view text);

// Builds one object, its members in the order they are added.
class Object {
 public:
  Object& Add(std::string_view name, std::string_view text);
  Object& Add(std::string_view name, const char* text) { return Add(name, std::string_view(text)); }
  Object& Add(std::string_view name, int64_t number);
  Object& Add(std::string_view name, int number) { return Add(name, static_cast<int64_t>(number)); }
  Object& Add(std::string_view name, bool flag);
  Object& AddOrNull(std::string_view name, const std::optional<std::string>& textOrNull);
  // `json` must already be JSON (an object or array built here).
  Object& AddRaw(std::string_view name, std::string_view json);
  std::string Text() const { return text_ + "}"; }

 private:
  Object& Member(std::string_view name);
  std::string text_ = "{";
};

// Items that are already JSON, as one array.
std::string Array(const std::vector<std::string>& items);

struct Field;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool flag = false;
  std::string text;  // a string's content, or a number as written
  std::vector<Value> items;
  std::vector<Field> members;

  // A number written as a whole number that fits in 64 bits ("120"; not "120.0", "1e2").
  std::optional<int64_t> Whole() const;
  const Value* Member(std::string_view name) const;
};

struct Field {
  std::string name;
  Value value;
};

struct Parsed {
  std::optional<Value> value;
  std::string error;  // plain words, with the byte where it went wrong
};

Parsed Parse(std::string_view text);

}  // namespace rv::json
