// What the platform layer does the same way on every system, over its own calls.
#include <cerrno>

#include "libs/platform/Platform.h"

namespace platform {

bool WriteAll(Handle handle, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long long n = WriteSome(handle, p, size);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
