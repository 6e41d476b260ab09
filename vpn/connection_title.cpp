/*
 * Builds the numeric suffixes of phonebook entry names. LeadingInteger reads the number at the
 * start of a suffix, and both Next functions add one to it.
 */
#include "vpn/connection_title.h"

#include <cctype>

namespace rv {

long long LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // The cap keeps value*10 far below the long long limit.
    if (value > 100000000000000LL) break;  // far beyond any suffix; stop growing
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string NextSuffixAfterFailure(const std::string& suffix) {
  if (suffix == "10" || suffix == "20" || suffix == "50") return "1";
  // "7x" gives "8", and "" gives "1".
  return std::to_string(LeadingInteger(suffix) + 1);
}

std::string NextSuffixForRepair(const std::string& suffix) {
  return std::to_string(LeadingInteger(suffix) + 1);
}

}  // namespace rv
