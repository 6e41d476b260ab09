/*
 * Writes and reads the JSON of the control interface. Writing goes through Quote, which escapes
 * text and replaces bytes that are not UTF-8, and through Object, which grows one text member by
 * member until Text closes it; Array joins items that are already JSON. Reading is a
 * recursive-descent Parser over a string_view: Run parses one value and requires the end of the
 * text, each Parse function advances the shared position at_, and the first Fail records the error
 * with its byte offset. Quote, IsUtf8 and the parser's strings all use Utf8SequenceAt, so all
 * three accept the same bytes.
 */
#include "control/json.h"

#include <cstdio>

namespace rv::json {

// Precondition: at < text.size(). Lead bytes C0, C1 and F5 to FF are refused outright. After
// decoding, `least` refuses overlong forms: E0 80 80 decodes to 0, below 0x800, and gives 0. The
// surrogate check refuses ED A0 80, which decodes to 0xD800.
size_t Utf8SequenceAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u, least = 0x10000;
  else return 0;
  // A sequence cut off by the end of the text is not a sequence.
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    // Each continuation byte must have the form 10xxxxxx; its low six bits are shifted into code.
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8SequenceAt(text, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out + "\"";
}

// text_ holds "{" alone until the first member, so a size above one means a separator is needed.
// Member writes the quoted name and a colon; the caller appends the value.
Object& Object::Member(std::string_view name) {
  if (text_.size() > 1) text_ += ", ";
  text_ += Quote(name);
  text_ += ": ";
  return *this;
}

Object& Object::Add(std::string_view name, std::string_view text) {
  Member(name).text_ += Quote(text);
  return *this;
}

Object& Object::Add(std::string_view name, int64_t number) {
  Member(name).text_ += std::to_string(number);
  return *this;
}

Object& Object::Add(std::string_view name, bool flag) {
  Member(name).text_ += flag ? "true" : "false";
  return *this;
}

Object& Object::AddOrNull(std::string_view name, const std::optional<std::string>& textOrNull) {
  if (textOrNull) return Add(name, std::string_view(*textOrNull));
  Member(name).text_ += "null";
  return *this;
}

// The text is appended as it is, with no check that it is JSON.
Object& Object::AddRaw(std::string_view name, std::string_view json) {
  Member(name).text_.append(json);
  return *this;
}

// Items are joined as given; an empty vector gives "[]".
std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out + "]";
}

std::optional<int64_t> Value::Whole() const {
  // Only numbers written without a fraction or exponent qualify. The parser's grammar makes text
  // an optional '-' followed by digits, so text[0] exists.
  if (kind != Kind::Number || text.find_first_of(".eE") != std::string::npos) return std::nullopt;
  const bool negative = text[0] == '-';
  uint64_t magnitude = 0;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Refuses before magnitude * 10 + digit could pass UINT64_MAX.
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // The negative limit is one larger, so "-9223372036854775808" gives INT64_MIN while
  // "9223372036854775808" is refused.
  const uint64_t limit = negative ? uint64_t{INT64_MAX} + 1 : uint64_t{INT64_MAX};
  if (magnitude > limit) return std::nullopt;
  // 0 - magnitude is taken in unsigned arithmetic and then converted to int64_t.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Returns the first member with that name, or null; the parser lets no name appear twice.
const Value* Value::Member(std::string_view name) const {
  for (const auto& member : members)
    if (member.name == name) return &member.value;
  return nullptr;
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // value is set only when the whole text is one value with nothing but whitespace after it, and
  // then error is empty. Otherwise error says why.
  Parsed Run() {
    Parsed out;
    Value value;
    SkipSpace();
    if (ParseValue(value, 0)) {
      SkipSpace();
      if (at_ == text_.size()) out.value = std::move(value);
      else Fail("more text after the JSON value");
    }
    out.error = error_;
    return out;
  }

 private:
  // Only the first failure is kept, so callers that unwind after it do not overwrite the words. It
  // always returns false, so callers can write return Fail(...).
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = std::string("malformed JSON at byte ").append(std::to_string(at_)) + ": " + what;
    return false;
  }
  static std::string TooDeep() {
    return std::string("nested deeper than ").append(std::to_string(kMaxJsonDepth)) + " levels";
  }
  bool More() const { return at_ < text_.size(); }
  char Peek() const { return More() ? text_[at_] : '\0'; }
  void SkipSpace() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  // Returns false at the end of the text even for '\0', which Peek returns there.
  bool Take(char c) {
    if (Peek() != c || !More()) return false;
    ++at_;
    return true;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail("expected a value");
    at_ += word.size();
    return true;
  }

  // depth counts enclosing containers: an opening { or [ passes depth + 1, and ParseObject and
  // ParseArray do the check. So 32 nested levels parse and the 33rd fails. Members and items are
  // parsed at their container's depth.
  bool ParseValue(Value& value, int depth) {
    if (!More()) return Fail("expected a value, found the end");
    switch (Peek()) {
      case '{': return ParseObject(value, depth + 1);
      case '[': return ParseArray(value, depth + 1);
      case '"': value.kind = Value::Kind::String; return ParseString(value.text);
      case 't': value.kind = Value::Kind::Bool; value.flag = true; return Word("true");
      case 'f': value.kind = Value::Kind::Bool; return Word("false");
      case 'n': value.kind = Value::Kind::Null; return Word("null");
      // Any other character is tried as a number; one that starts no number fails with "expected a
      // value".
      default: value.kind = Value::Kind::Number; return ParseNumber(value.text);
    }
  }

  bool ParseObject(Value& value, int depth) {
    if (depth > kMaxJsonDepth) return Fail(TooDeep());
    value.kind = Value::Kind::Object;
    ++at_;
    SkipSpace();
    // An empty object "{}" is allowed. After that, a '}' is accepted only after a value, so a
    // trailing comma fails at the member-name check.
    if (Take('}')) return true;
    for (;;) {
      std::string name;
      if (Peek() != '"') return Fail("expected a member name in double quotes");
      if (!ParseString(name)) return false;
      // Duplicate names are refused by searching the members so far, before the value is parsed.
      if (value.Member(name)) return Fail("the name \"" + name + "\" appears twice");
      SkipSpace();
      if (!Take(':')) return Fail("expected ':' after a member name");
      SkipSpace();
      Value member;
      if (!ParseValue(member, depth)) return false;
      value.members.push_back({std::move(name), std::move(member)});
      SkipSpace();
      if (Take('}')) return true;
      if (!Take(',')) return Fail("expected ',' or '}'");
      SkipSpace();
    }
  }

  bool ParseArray(Value& value, int depth) {
    if (depth > kMaxJsonDepth) return Fail(TooDeep());
    value.kind = Value::Kind::Array;
    ++at_;
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      Value item;
      if (!ParseValue(item, depth)) return false;
      value.items.push_back(std::move(item));
      SkipSpace();
      if (Take(']')) return true;
      if (!Take(',')) return Fail("expected ',' or ']'");
      SkipSpace();
    }
  }

  bool Digits() {
    const size_t start = at_;
    while (More() && Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  // Only one leading zero is taken, so in "012" the number ends after the 0 and Run fails on the 1
  // as trailing text. The text is stored as written; Whole converts it later.
  bool ParseNumber(std::string& out) {
    const size_t start = at_;
    Take('-');
    if (Peek() == '0') ++at_;
    else if (!Digits()) return Fail("expected a value");
    if (Take('.') && !Digits()) return Fail("expected digits after '.'");
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      // One sign, '+' or '-', may follow the e.
      if (!Take('+')) Take('-');
      if (!Digits()) return Fail("expected digits in the exponent");
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool Hex4(uint32_t& code) {
    // Checks that four bytes remain before reading, so text_[at_++] never reads past the end. Both
    // letter cases count as hex digits.
    if (text_.size() - at_ < 4) return Fail("expected four hex digits after \\u");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return Fail("expected four hex digits after \\u");
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  // Encodes a code point as UTF-8. Escape passes only values up to 0x10FFFF and no lone surrogate,
  // so the four-byte branch tops out there.
  static void Append(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Escape(std::string& out) {
    const char c = Peek();
    ++at_;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      // Steps back so that the error's byte offset points at the unknown letter.
      default: --at_; return Fail("unknown escape in a string");
    }
    uint32_t code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a low surrogate without a high one");
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
        return Fail("a high surrogate without a low one");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    Append(out, code);
    return true;
  }

  bool ParseString(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (!More()) return Fail("a string without its closing quote");
      const unsigned char c = static_cast<unsigned char>(Peek());
      if (c == '"') {
        ++at_;
        return true;
      }
      // Raw control bytes must be escaped, so a literal tab or newline inside quotes fails here.
      if (c < 0x20) return Fail("a control character in a string");
      if (c == '\\') {
        ++at_;
        if (!Escape(out)) return false;
        continue;
      }
      // Unescaped bytes are copied one whole sequence at a time, after the UTF-8 check.
      const size_t n = Utf8SequenceAt(text_, at_);
      if (n == 0) return Fail("bytes that are not UTF-8");
      out.append(text_.substr(at_, n));
      at_ += n;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

Parsed Parse(std::string_view text) { return Parser(text).Run(); }

}  // namespace rv::json
