/*
 * Fills the buffer from getrandom, retrying on EINTR and looping over short reads; any other
 * failure or a zero count returns false.
 */
#include <sys/random.h>

#include <cerrno>

#include "platform/secure_random.h"

namespace rv {

bool SecureRandomBytes(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t n = getrandom(bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace rv
