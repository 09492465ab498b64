/*
 * Splits the bytes read from a file descriptor into lines, each cut to at most cap bytes, with the
 * CR of a CRLF end removed. Next gives a view straight into the buffer when the whole line lies in
 * it, and otherwise falls back to NextCopied, which gathers the line across refills into copied_.
 * Fill refills the buffer, keeps errno in err_ on a failed read and adds to the count of bytes
 * read. A view that Next gives may point into buffer_ or copied_, so it may not outlive the next
 * call.
 */
#include "libs/data/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libs/platform/Platform.h"

bool LineReader::Next(std::string_view& line, size_t cap) {
  // Most lines lie whole in the buffer: they are seen where they are.
  if (pos_ < end_) {
    const char* start = buffer_ + pos_;
    if (const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_))) {
      const size_t total = static_cast<size_t>(newline - start);
      pos_ += total + 1;
      // pos_ moves past the whole line even when the view is cut to cap. The CR is removed only
      // when the whole line fits: with cap 3, "ab\r" gives "ab", while "abcd\r" gives "abc".
      line = std::string_view(start, std::min(total, cap));
      if (total > 0 && start[total - 1] == '\r' && total <= cap) line.remove_suffix(1);
      return true;
    }
  }
  // No newline in the rest of the buffer, or the buffer is empty: the line is gathered across
  // refills.
  if (!NextCopied(copied_, cap)) return false;
  line = copied_;
  return true;
}

bool LineReader::NextCopied(std::string& line, size_t cap) {
  line.clear();
  size_t total = 0;
  char last = 0;
  bool any = false;
  for (;;) {
    // At the end of the file, a last line without a newline still counts as a line. There is no
    // line only when no byte was read at all.
    if (pos_ == end_ && !Fill()) {
      if (!any) return false;
      break;
    }
    any = true;
    const char* start = buffer_ + pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    const size_t n = newline ? static_cast<size_t>(newline - start) : end_ - pos_;
    if (n > 0) {
      // Bytes past cap still count in total but are not kept, so reading goes on to the newline.
      const size_t room = cap > line.size() ? cap - line.size() : 0;
      line.append(start, std::min(n, room));
      total += n;
      // last survives a chunk with n == 0, so a CR that ended the previous buffer is still seen
      // when the newline opens the next one.
      last = start[n - 1];
    }
    pos_ += n;
    if (newline) {
      ++pos_;
      break;
    }
  }
  // The CR of a CRLF end; a line cut at cap keeps its first cap bytes as they are.
  if (last == '\r' && total <= cap) line.pop_back();
  return true;
}

bool LineReader::Fill() {
  if (done_) return false;
  const long long n = platform::Read(fd_, buffer_, sizeof buffer_);
  // Zero is the end of the file and a negative result is an error. Either way done_ stops any
  // further read.
  if (n <= 0) {
    if (n < 0) err_ = errno;
    done_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<size_t>(n);
  read_ += static_cast<uint64_t>(n);
  return true;
}
