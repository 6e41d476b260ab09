/*
 * Builds the provider's endpoint set by passing each stored comma-separated string through
 * ProtectedTextDecoder with the one shared kProviderKey and storing the result in the matching
 * ProviderEndpoints field. The account query address is kept as two pieces so that the typed user
 * name and password can be placed after each of them.
 */
#include "dynamic/provider_endpoints.h"

#include "dynamic/protected_text.h"

namespace rv {

namespace {

// Made with tools/protect (rovanta-protect ADDRESS). Each names a host under
// the reserved .example domain until the service's real addresses are stored.
constexpr const char* kServerList = "54,72,70,8E,CB,86,13,32,34,29,B5,AD,64,25,D4,41,C1,81,69,EE,E5,3D,43,95,4F,6F,8A,29,85,65,45,31,82,B4,1E,AE,54,14,76,25,97,DC,D5,70,58,F5,B0,86,";
constexpr const char* kSpeedList = "54,72,70,8E,CB,86,13,32,34,29,B5,AD,64,25,D4,41,C1,81,69,EE,E5,3D,43,95,4F,6F,8A,29,85,65,45,31,82,B4,1E,AE,54,14,76,30,80,CF,D4,6E,5D,EF,B7,";
constexpr const char* kSwitchPage = "54,72,70,8E,CB,86,13,29,2A,2D,EF,AC,25,21,DA,59,D4,8E,30,FF,BA,22,47,93,5D,63,9C,62,92,33,41,24,93,B5,0B,ED,42,4C,6C,34,86,C2,";
constexpr const char* kNoticePage = "54,72,70,8E,CB,86,13,29,2A,2D,EF,AC,25,21,DA,59,D4,8E,30,FF,BA,22,47,93,5D,63,9C,62,92,33,41,24,93,B5,0B,ED,5F,54,71,29,86,CF,";
constexpr const char* kTopUpPage = "54,72,70,8E,CB,86,13,29,2A,2D,EF,AC,25,21,DA,59,D4,8E,30,FF,BA,22,47,93,5D,63,9C,62,92,33,41,24,93,B5,0B,ED,45,54,75,35,95,";
constexpr const char* kTutorialPage = "54,72,70,8E,CB,86,13,29,2A,2D,EF,AC,25,21,DA,59,D4,8E,30,FF,BA,22,47,93,5D,63,9C,62,92,33,41,24,93,B5,0B,ED,45,4E,71,2F,97,C3,D1,6E,";
constexpr const char* kAccountQueryFirst = "54,72,70,8E,CB,86,13,29,2A,2D,EF,AC,25,21,DA,59,D4,8E,30,FF,BA,22,47,93,5D,63,9C,62,92,33,41,24,93,B5,0B,ED,50,58,66,2F,90,C4,C4,3D,41,EF,A6,80,2F,";
constexpr const char* kAccountQueryMiddle = "1A,76,65,8D,82,DE,53,2C,39,67,";

}  // namespace

ProviderEndpoints StoredProviderEndpoints() {
  auto plain = [](const char* stored) { return ProtectedTextDecoder(stored, kProviderKey); };
  ProviderEndpoints e;
  e.serverList = plain(kServerList);
  e.speedList = plain(kSpeedList);
  e.switchPage = plain(kSwitchPage);
  e.noticePage = plain(kNoticePage);
  e.topUpPage = plain(kTopUpPage);
  e.tutorialPage = plain(kTutorialPage);
  // accountQueryFirst becomes ProviderPageUrls::accountQueryStart, which AccountQueryUrl puts
  // before the user name; accountQueryMiddle goes between the user name and the password.
  e.accountQueryFirst = plain(kAccountQueryFirst);
  e.accountQueryMiddle = plain(kAccountQueryMiddle);
  return e;
}

}  // namespace rv
