/*
 * Fills `out` from the system-preferred CNG generator; false for sizes over ULONG_MAX or when the
 * call fails.
 */
#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "platform/secure_random.h"

namespace rv {

bool SecureRandomBytes(void* out, size_t size) {
  if (size > ULONG_MAX) return false;
  return BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace rv
