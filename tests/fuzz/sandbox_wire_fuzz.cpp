// The sandbox provider's wire format against any bytes. The input read as a
// reply body: no more lines than asked for, no empty word. The input read as
// lines of words (0xFE ends a line, 0xFF a word): every word of any bytes
// comes back from a reply of those lines, the empty ones left out, and a
// request URL carries them as parameters that decode back. The input read
// as a number: taken exactly when it is the decimal form of a 64-bit value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sandbox/sandbox_wire.h"
#include "platform/url_encode.h"

namespace {

namespace wire = rv::sandbox_wire;

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t next = text.find(at, from);
    parts.push_back(text.substr(from, next == std::string_view::npos ? next : next - from));
    if (next == std::string_view::npos) return parts;
    from = next + 1;
  }
}

void CheckAnyReply(std::string_view body) {
  const auto reply = wire::ParseReply(body, 16);
  if (!reply) return;
  if (reply->size() > 16) std::abort();
  for (const wire::Words& line : *reply)
    for (const std::string& word : line)
      if (word.empty()) std::abort();
}

void CheckRoundTrip(std::string_view input) {
  std::string body;
  std::vector<wire::Words> expected;
  wire::Params params;
  for (std::string_view lineText : Split(input, '\xFE')) {
    wire::Words words, kept;
    for (std::string_view word : Split(lineText, '\xFF')) {
      words.emplace_back(word);
      if (!word.empty()) kept.emplace_back(word);
      if (wire::Decode(rv::UrlEncode(word)) != word) std::abort();
      params.emplace_back(std::string(word), std::string(lineText));
    }
    body += wire::Line(words);
    expected.push_back(kept);
  }
  const auto reply = wire::ParseReply(body + "end\n", expected.size());
  if (!reply || *reply != expected) std::abort();
  // A reply cut anywhere before its closing line is no reply.
  if (wire::ParseReply(body + "en")) std::abort();

  const std::string url = wire::Url("http://127.0.0.1:1/", "/p", params);
  const std::string_view query = std::string_view(url).substr(url.find('?') + 1);
  const std::vector<std::string_view> pairs = Split(query, '&');
  if (pairs.size() != params.size()) std::abort();
  for (size_t i = 0; i < pairs.size(); ++i) {
    const size_t eq = pairs[i].find('=');
    if (eq == std::string_view::npos || wire::Decode(pairs[i].substr(0, eq)) != params[i].first ||
        wire::Decode(pairs[i].substr(eq + 1)) != params[i].second)
      std::abort();
  }
}

void CheckNumber(std::string_view text) {
  uint64_t value = 0;
  const bool taken = wire::ParseNumber(std::string(text), &value);
  const size_t firstDigit = text.find_first_not_of('0');
  const std::string_view significant =
      firstDigit == std::string_view::npos ? (text.empty() ? text : text.substr(text.size() - 1)) : text.substr(firstDigit);
  const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  if (taken && std::to_string(value) != significant) std::abort();
  // Every decimal form of a 64-bit value of at most twenty digits is taken.
  if (!taken && digitsOnly && text.size() <= 20 &&
      (significant.size() < 20 || significant <= std::string_view("18446744073709551615")))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckAnyReply(input);
  CheckRoundTrip(input);
  CheckNumber(input.substr(0, 24));
  return 0;
}
