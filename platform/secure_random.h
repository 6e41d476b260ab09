#pragma once
// Bytes from the operating system's cryptographic random generator (for
// secrets such as the control interface's key).
#include <cstddef>

namespace rv {

// Fills `size` bytes at `out`; false when the system could not give them.
bool SecureRandomBytes(void* out, size_t size);

}  // namespace rv
