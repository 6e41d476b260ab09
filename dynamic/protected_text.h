#pragma once
// The provider's web addresses are kept in the program as protected strings:
// two upper-case hex digits and a comma per enciphered byte, deciphered at
// run time with one six-letter key.
#include <string>
#include <string_view>

namespace rv {

// The plain text of a protected string: the bytes up to the first zero byte.
// Commas are dropped, the digits are read in pairs (an odd last digit is a
// byte of its own, weighted as the first digit of a pair), a character that
// is no hex digit counts as 0, and an empty key deciphers with zeros.
std::string ProtectedTextDecoder(std::string_view hexText, std::string_view key);

// The inverse: the protected string that ProtectedTextDecoder turns back into
// `plain` (which must hold no zero byte to survive the round trip).
std::string ProtectedTextEncoder(std::string_view plain, std::string_view key);

}  // namespace rv
