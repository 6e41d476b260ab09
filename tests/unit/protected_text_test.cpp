/*
 * Checks the comma-separated hex text cipher against a reference written separately, against fixed
 * known values, and through round trips with the encoder. Further tests cover odd-length input,
 * non-digit characters and the stop at a zero byte. The last tests check that the stored provider
 * addresses name only hosts ending in ".example", and that sandbox mode points every page and list
 * at local addresses taken from the sandbox settings.
 */
#include "dynamic/protected_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/app.h"
#include "dynamic/provider_endpoints.h"
#include "backends/sandbox/sandbox_provider_endpoints.h"
#include "backends/sandbox/sandbox_settings.h"

namespace rv {
namespace {

// The deciphering written out step by step with tables indexed from 1, kept
// apart from the program's code so that a slip in either one shows.
std::string ReferenceDecode(const std::string& hexText, const std::string& key) {
  // Drops the commas, so the digits pair up whatever separators there were.
  std::string text;
  for (char c : hexText)
    if (c != ',') text += c;
  const std::string digits = "0123456789ABCDEF";
  std::vector<int> cipher;
  // Pairs are read from 1-based positions. An odd last digit forms a one-character pair and counts
  // as the high digit alone, so "7" becomes 0x70.
  for (size_t pos = 1; pos <= text.size(); pos += 2) {
    std::string pair = text.substr(pos - 1, 2);
    int value = 0;
    for (size_t k = 0; k < pair.size(); ++k) {
      const int index = static_cast<int>(digits.find(static_cast<char>(std::toupper(pair[k]))));
      value += k == 0 ? index * 16 : index;
    }
    cipher.push_back(value);
  }
  // Both tables get 257 entries so that indexes 1 to 256 can be used as they stand, with index 0
  // left unused. S starts as 0 to 255, and T repeats the key's bytes cyclically.
  std::vector<int> S(257), T(257);
  for (int n = 1; n <= 256; ++n) S[n] = n - 1;
  for (int n = 1; n <= 256; ++n) T[n] = static_cast<unsigned char>(key[(n - 1) % key.size() + 1 - 1]);
  int j = 0;
  for (int n = 1; n <= 256; ++n) {
    // The + 1 keeps j within 1 to 256, a valid 1-based index.
    j = ((j + S[n] + T[n]) % 256) + 1;
    std::swap(S[n], S[j]);
  }
  int i = 0;
  j = 0;
  std::string out;
  for (int b : cipher) {
    // i, j and t all stay within 1 to 256. t picks the byte that is XORed with the cipher byte.
    i = ((i + 1) % 256) + 1;
    j = ((j + S[i]) % 256) + 1;
    std::swap(S[i], S[j]);
    const int t = ((S[i] + S[j]) % 256) + 1;
    const char c = static_cast<char>((b ^ S[t]) & 0xFF);
    // The output ends at the first zero byte, as the decoder's does.
    if (c == '\0') break;
    out += c;
  }
  return out;
}

TEST(ProtectedText, DecodesAsTheStepByStepReference) {
  const struct {
    const char* hex;
    const char* key;
  } cases[] = {
      {"54,72,70,8E,CB,86,13,32,", "qzvmek"},
      {"1a,76,65,8d,82,de,53,2c,39,67,", "qzvmek"},  // lower-case digits are upper-cased
      {"00,11,22,33,44,55,66,77,88,99,AA,BB,CC,DD,EE,FF,", "abcdef"},
      {"7F,80,81,FE,FD,3C,", "zzzzzz"},
      {"ABC", "qzvmek"},  // odd length
      {"", "qzvmek"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProtectedTextDecoder(c.hex, c.key), ReferenceDecode(c.hex, c.key)) << c.hex;
  // A long cipher text walks i once round the whole table and beyond.
  std::string longHex;
  // 700 cipher bytes are more than 256, so i wraps round the table more than twice.
  for (int n = 0; n < 700; ++n) longHex += "5A,";
  EXPECT_EQ(ProtectedTextDecoder(longHex, "mnbvcx"), ReferenceDecode(longHex, "mnbvcx"));
}

TEST(ProtectedText, KnownValueOfTheProgramsKey) {
  // Fixed figures: a change of the key stream would make every stored address unreadable.
  EXPECT_EQ(ProtectedTextEncoder("http", "qzvmek"), "54,72,70,8E,");
  EXPECT_EQ(ProtectedTextDecoder("54,72,70,8E,", "qzvmek"), "http");
}

TEST(ProtectedText, RoundTripThroughTheInverse) {
  const std::string texts[] = {"http://lists.rovanta-provider.example/serverlist", "&password=", "x",
                               "地区 \x7F\xFF\x01", std::string(600, 'k')};
  for (const std::string& t : texts) {
    const std::string stored = ProtectedTextEncoder(t, kProviderKey);
    // Each byte becomes three characters: two hex digits and a comma.
    EXPECT_EQ(stored.size(), t.size() * 3);
    // The commas sit at positions 2, 5, 8 and so on.
    for (size_t at = 2; at < stored.size(); at += 3) EXPECT_EQ(stored[at], ',');
    EXPECT_EQ(ProtectedTextDecoder(stored, kProviderKey), t);
  }
}

TEST(ProtectedText, OddLengthLastDigitIsAByteOfItsOwn) {
  // "54,72,7" reads 0x54, 0x72 and a lone 7 taken as the high digit: 0x70.
  const std::string two = ProtectedTextDecoder("54,72,", "qzvmek");
  const std::string three = ProtectedTextDecoder("54,72,7", "qzvmek");
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three.substr(0, 2), two);
  EXPECT_EQ(three, ProtectedTextDecoder("54,72,70,", "qzvmek"));
  EXPECT_EQ(three, ReferenceDecode("54727", "qzvmek"));
}

TEST(ProtectedText, StopsAtTheFirstZeroByteAndSurvivesOddInput) {
  const std::string stored = ProtectedTextEncoder(std::string("ab\0cd", 5), "qzvmek");
  EXPECT_EQ(ProtectedTextDecoder(stored, "qzvmek"), "ab");
  // A character that is no hex digit counts as 0; no key deciphers with zeros.
  EXPECT_EQ(ProtectedTextDecoder("G!,zz,0", "qzvmek"), ProtectedTextDecoder("00,00,0", "qzvmek"));
  EXPECT_EQ(ProtectedTextDecoder(ProtectedTextEncoder("abc", ""), ""), "abc");
}

TEST(ProviderEndpoints, StoredDefaultsNameOnlyReservedHosts) {
  const ProviderEndpoints e = StoredProviderEndpoints();
  for (const std::string& url : {e.serverList, e.speedList, e.switchPage, e.noticePage, e.topUpPage,
                                 e.tutorialPage, e.accountQueryFirst}) {
    ASSERT_EQ(url.rfind("http://", 0), 0u) << url;
    const std::string host = url.substr(7, url.find('/', 7) - 7);
    EXPECT_TRUE(host.ends_with(".example")) << url;
  }
  EXPECT_EQ(e.accountQueryMiddle, "&password=");
  // A fresh App's configuration starts with the stored server list.
  EXPECT_EQ(App().config.provider.serverList, e.serverList);
}

TEST(ProviderEndpoints, SandboxModeUsesTheProvidersSites) {
  const SandboxSettings s = ParseSandboxSettings("", "Z:\\app");
  const ProviderEndpoints e = SandboxProviderEndpoints(s.lists, s.pages);
  EXPECT_EQ(e.serverList, "http://127.0.0.1:18784/serverlist");
  EXPECT_EQ(e.speedList, "http://127.0.0.1:18784/speedlist");
  for (const std::string& url : {e.switchPage, e.noticePage, e.topUpPage, e.tutorialPage, e.accountQueryFirst})
    EXPECT_EQ(url.rfind("http://127.0.0.1:18785/", 0), 0u) << url;
  EXPECT_EQ(e.accountQueryFirst + "demo" + e.accountQueryMiddle + "demo123",
            "http://127.0.0.1:18785/account?user=demo&password=demo123");

  // sandbox.ini may name both sites, on this machine only.
  const SandboxSettings named = ParseSandboxSettings(
      "[Sandbox]\nProvider=http://127.0.0.1:40100\nLists=http://127.0.0.1:40300/\nPages=http://10.1.1.1:80\n", "Z:\\app");
  EXPECT_EQ(named.lists, "http://127.0.0.1:40300");
  EXPECT_EQ(named.pages, "http://127.0.0.1:40105");
}

}  // namespace
}  // namespace rv
