/*
 * Low-level helpers for reading and writing VESK files. They cover whole reads and writes on a
 * descriptor, positions kept within 32 bits and counted in blocks of kBlock bytes, and
 * little-endian doubles. They also handle fixed-width text fields padded with NULs or blanks,
 * clamped truncation to int32, and creating and copying Lst lists.
 */
#include "vesk/VeskFile.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "libs/platform/Platform.h"

namespace vesk {

// Returns fewer than n bytes only at end of file, and -1 for bad arguments or a read error, even
// after a partial read.
int ReadFull(int fd, void* buffer, int n) {
  if (fd < 0 || n < 0) return -1;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < n) {
    const long long got = platform::Read(fd, out + done, static_cast<size_t>(n - done));
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

// A write that puts zero bytes counts as failure, so the loop cannot spin forever.
bool WriteFull(int fd, const void* buffer, int n) {
  if (fd < 0 || n < 0) return false;
  const char* in = static_cast<const char*>(buffer);
  int done = 0;
  while (done < n) {
    const long long put = platform::WriteSome(fd, in + done, static_cast<size_t>(n - done));
    if (put <= 0) return false;
    done += static_cast<int>(put);
  }
  return true;
}

// A position above INT32_MAX is reported as -1, the same as an error.
int32_t Tell(int fd) {
  if (fd < 0) return -1;
  const long long pos = platform::Seek(fd, 0, platform::SeekFrom::Current);
  if (pos < 0 || pos > INT32_MAX) return -1;
  return static_cast<int32_t>(pos);
}

bool SeekTo(int fd, int64_t position) {
  if (fd < 0 || position < 0 || position > INT32_MAX) return false;
  return platform::Seek(fd, position, platform::SeekFrom::Start) >= 0;
}

bool SkipBlocks(int fd, int n) {
  if (n < 0) return false;
  int32_t pos = Tell(fd);
  if (pos < 0) return false;
  // The sum is computed in 64 bits, so a large n fails the range check in SeekTo instead of
  // wrapping.
  return SeekTo(fd, static_cast<int64_t>(pos) + static_cast<int64_t>(n) * kBlock);
}

int32_t CurrentBlock(int fd) {
  int32_t pos = Tell(fd);
  return pos < 0 ? -1 : pos / kBlock;
}

double GetDouble(const unsigned char* p) {
  uint64_t bits = 0;
  // Reads from p[7] down to p[0], so the first byte ends up least significant (little-endian).
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

// Stops at the first NUL, then drops trailing blanks; for example, "AB  " with width 4 gives 2.
static int FieldLength(const unsigned char* p, int width) {
  int n = 0;
  while (n < width && p[n] != 0) ++n;
  while (n > 0 && IsFieldBlank(p[n - 1])) --n;
  return n;
}

CString FixedText(const unsigned char* p, int width) {
  return CString(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(FieldLength(p, width))));
}

// dst must have room for width + 1 chars.
void FixedTextTo(char* dst, const unsigned char* p, int width) {
  int n = FieldLength(p, width);
  std::memcpy(dst, p, static_cast<size_t>(n));
  dst[n] = '\0';
}

// Writes exactly width bytes with no terminator; a null text gives all blanks.
void PutFixedText(unsigned char* dst, const char* text, int width) {
  int i = 0;
  for (; text && text[i] && i < width; ++i) dst[i] = static_cast<unsigned char>(text[i]);
  for (; i < width; ++i) dst[i] = ' ';
}

// NaN gives 0 and out-of-range values clamp; others truncate toward zero, so -2.7 gives -2.
int32_t TruncInt(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

static bool IsTrimBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char* TrimBlanks(char* s) {
  size_t n = std::strlen(s);
  while (n > 0 && IsTrimBlank(s[n - 1])) --n;
  s[n] = '\0';
  size_t lead = 0;
  while (lead < n && IsTrimBlank(s[lead])) ++lead;
  // Moves the terminator too, hence n - lead + 1.
  if (lead > 0) std::memmove(s, s + lead, n - lead + 1);
  return s;
}

Lst* NewList(bool ownsObjects) {
  Lst* list = new (std::nothrow) Lst;
  if (list) list->ownsObjects = ownsObjects ? 1 : 0;
  return list;
}

// Returns null when from is null or the allocation fails.
Lst* CopyEntries(const Lst* from, bool ownsObjects) {
  if (!from) return nullptr;
  Lst* list = NewList(ownsObjects);
  for (uint16_t i = 0; list && i < from->count; ++i) {
    Nod* node = from->NodeAt(i);
    list->Put(node->name, node->obj);
  }
  return list;
}

}  // namespace vesk
