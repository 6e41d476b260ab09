#pragma once
// Percent-encoding of a text for a URL's query.
#include <string>
#include <string_view>

namespace rv {

// Every byte outside the unreserved set (letters, digits, "-._~") as %XX.
std::string UrlEncode(std::string_view text);

}  // namespace rv
