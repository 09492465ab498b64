// What the platform layer does the same way on every system, over its own calls.
#include <cerrno>
#include <string>

#include "libs/platform/Platform.h"

namespace platform {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A folder that ends in a separator, or a drive alone ("C:", only where '\\' separates),
  // takes the name as it is.
  const bool drive = folder.size() == 2 && folder[1] == ':' && IsPathSeparator('\\');
  if (IsPathSeparator(folder.back()) || drive) return folder + name;
  const size_t last = LastPathSeparator(folder);
  return folder + (last == std::string::npos ? '/' : folder[last]) + name;
}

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
