// The marker search of the address pages against any page and markers.
// Input: one byte of start position, one of flags (bit 0: ignore case), one
// byte each of start and end marker length, the markers, the page. What comes
// back is never longer than the page and, with case kept, is a piece of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iplookup/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const int position = static_cast<int>(static_cast<unsigned char>(in[0])) - 8;
  const bool ignoreCase = (in[1] & 1) != 0;
  const size_t startLength = static_cast<unsigned char>(in[2]) % 12;
  const size_t endLength = static_cast<unsigned char>(in[3]) % 12;
  in.remove_prefix(4);
  const std::string_view start = in.substr(0, startLength);
  in.remove_prefix(start.size());
  const std::string_view end = in.substr(0, endLength);
  in.remove_prefix(end.size());

  const std::string found = rv::TextBetween(in, start, end, position, ignoreCase);
  if (found.size() > in.size()) std::abort();
  if (!ignoreCase && !found.empty() && in.find(found) == std::string_view::npos) std::abort();
  return 0;
}
