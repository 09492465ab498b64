/*
 * Member functions of CVornString that work on its characters through std::string's own operations
 * (substr, find, erase, assign). int indexes are clamped to the text, and a failed search gives
 * -1. Case mapping, name forming and trimming touch only ASCII, and CompareNoCase orders bytes as
 * unsigned. Date and Time read the local clock through the platform layer, and the code page
 * conversions hand the whole text to HostToOem and OemToHost.
 */
#include "libs/util/VornString.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "libs/platform/Platform.h"
#include "libs/util/CodePage.h"
#include "res/StringTable.h"

namespace {

// IsBlank accepts only spaces and tabs, while trimming also drops CR and LF. So "\r\n" is not
// blank yet trims to empty, and an empty string is blank.
bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }
bool IsTrimChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Clamps a (first, count) window to the text, so callers may pass any values.
size_t ClampIndex(int index, size_t size) {
  if (index < 0) return 0;
  return static_cast<size_t>(index) > size ? size : static_cast<size_t>(index);
}

// Formats the local time of now: three numbers with a separator between them.
CVornString FormatNow(int first, int second, int third, char separator, int thirdDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%0*d", first, separator, second, separator, thirdDigits, third);
  return CVornString(buffer);
}

constexpr size_t kMaxNameLength = 32;
constexpr char kNamePrefix = 'X';
constexpr const char* kEmptyName = "NONAME";

}  // namespace

bool CVornString::IsBlank() const {
  for (char c : *this)
    if (!IsBlankChar(c)) return false;
  return true;
}

CVornString CVornString::Left(int count) const { return CVornString(substr(0, ClampIndex(count, size()))); }

CVornString CVornString::Right(int count) const {
  size_t n = ClampIndex(count, size());
  // n is at most size(), so size() - n cannot wrap.
  return CVornString(substr(size() - n));
}

CVornString CVornString::Mid(int first) const { return CVornString(substr(ClampIndex(first, size()))); }

CVornString CVornString::Mid(int first, int count) const {
  size_t start = ClampIndex(first, size());
  // count is clamped to what is left after start, so Mid(2, 99) on "abcd" gives "cd".
  return CVornString(substr(start, ClampIndex(count, size() - start)));
}

int CVornString::Find(char c, int start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= size()) return -1;
  size_t at = find(c, static_cast<size_t>(start));
  return at == npos ? -1 : static_cast<int>(at);
}

int CVornString::Find(std::string_view s, int start) const {
  if (start < 0) start = 0;
  // Unlike the character search, start may equal size(), where an empty s is found: "ab".Find("",
  // 2) gives 2.
  if (static_cast<size_t>(start) > size()) return -1;
  size_t at = find(s, static_cast<size_t>(start));
  return at == npos ? -1 : static_cast<int>(at);
}

int CVornString::ReverseFind(char c) const {
  size_t at = rfind(c);
  return at == npos ? -1 : static_cast<int>(at);
}

int CVornString::CompareNoCase(std::string_view other) const {
  size_t n = size() < other.size() ? size() : other.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(LowerAscii((*this)[i]));
    unsigned char b = static_cast<unsigned char>(LowerAscii(other[i]));
    // Bytes compare as unsigned after ASCII folding. When one text is a prefix of the other, the
    // shorter one sorts first.
    if (a != b) return a < b ? -1 : 1;
  }
  if (size() == other.size()) return 0;
  return size() < other.size() ? -1 : 1;
}

int CVornString::Replace(char from, char to) {
  int count = 0;
  for (char& c : *this)
    if (c == from) {
      c = to;
      ++count;
    }
  return count;
}

int CVornString::Replace(std::string_view from, std::string_view to) {
  // An empty from would match at every position without advancing.
  if (from.empty()) return 0;
  std::string out;
  int count = 0;
  size_t pos = 0;
  // The search resumes after each match, so matches never overlap and inserted text is never
  // searched again: "aaa" with "aa" to "b" gives "ba", count 1.
  for (size_t at; (at = find(from, pos)) != npos; pos = at + from.size(), ++count) {
    out.append(*this, pos, at - pos);
    out.append(to);
  }
  if (count == 0) return 0;
  out.append(*this, pos, npos);
  assign(std::move(out));
  return count;
}

void CVornString::MakeUpper() {
  for (char& c : *this) c = UpperAscii(c);
}

void CVornString::MakeLower() {
  for (char& c : *this) c = LowerAscii(c);
}

void CVornString::TrimRight() {
  size_t n = size();
  while (n > 0 && IsTrimChar((*this)[n - 1])) --n;
  erase(n);
}

void CVornString::TrimLeft() {
  size_t n = 0;
  while (n < size() && IsTrimChar((*this)[n])) ++n;
  erase(0, n);
}

void CVornString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CVornString::FormatV(const char* fmt, va_list args) {
  if (!fmt) {
    clear();
    return;
  }
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, on a copy, because vsnprintf consumes a va_list; n <= 0 means
  // empty output or a formatting error.
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) {
    clear();
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
  assign(buffer.data(), static_cast<size_t>(n));
}

bool CVornString::LoadString(int stringId) {
  const char* text = LoadResString(stringId);
  assign(text ? text : "");
  // An unknown id leaves the string empty and returns false.
  return text != nullptr;
}

void CVornString::MakeName() {
  std::string name;
  for (char c : *this) {
    char u = UpperAscii(c);
    if (!IsNameChar(u)) u = '_';
    if (u == '_' && (name.empty() || name.back() == '_')) continue;  // folds runs, drops leading
    name.push_back(u);
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  if (name.empty()) name = kEmptyName;
  // Example: "2nd value!" becomes 2ND_VALUE_ in the loop, 2ND_VALUE after the trim, and X2ND_VALUE
  // here, since a name must start with a letter.
  if (!(name[0] >= 'A' && name[0] <= 'Z')) name.insert(name.begin(), kNamePrefix);
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  while (name.back() == '_') name.pop_back();  // a cut may end on '_'
  assign(std::move(name));
}

CVornString CVornString::GetToken(const char* delimiters, char* found, int /*reserved*/) {
  std::string_view delims = delimiters ? delimiters : "";
  auto isDelim = [&](char c) { return c != '\0' && delims.find(c) != std::string_view::npos; };
  // Blanks are skipped around tokens only when a space is among the delimiters; a NUL is never a
  // delimiter.
  const bool blankDelim = isDelim(' ');
  auto skipBlanks = [&](size_t at) {
    if (blankDelim)
      while (at < size() && (*this)[at] == ' ') ++at;
    return at;
  };

  size_t pos = skipBlanks(0);
  CVornString token;
  // A leading quoted text is one piece: its delimiters separate nothing, its quotes go.
  if (pos < size() && ((*this)[pos] == '"' || (*this)[pos] == '\'')) {
    size_t close = find((*this)[pos], pos + 1);
    // An unmatched quote is kept as an ordinary character. Text after a closing quote joins the
    // token, so "'a b'c,d" gives "a bc".
    if (close != npos) {
      token.assign(*this, pos + 1, close - pos - 1);
      pos = close + 1;
    }
  }
  while (pos < size() && !isDelim((*this)[pos])) token.push_back((*this)[pos++]);

  char ender = '\0';
  if (pos < size()) {
    ender = (*this)[pos++];
    // Blanks around a delimiter belong to it: "1 , 2" and "1, 2" both end "1" at the comma.
    if (ender == ' ') {
      size_t next = skipBlanks(pos);
      if (next < size() && isDelim((*this)[next])) {
        ender = (*this)[next];
        pos = next + 1;
      }
    }
    pos = skipBlanks(pos);
  }
  // The token, its delimiter and the blanks after it leave the string: "1 , 2" with ", " yields
  // "1", sets found to ',' and leaves "2"; found gets '\0' when the text ran out.
  erase(0, pos);
  if (found) *found = ender;
  return token;
}


void CVornString::CharToOemA() { assign(HostToOem(*this)); }

void CVornString::OemToCharA() { assign(OemToHost(*this)); }

CVornString CVornString::Date() {
  const platform::CalendarTime now = platform::LocalTimeOf(std::time(nullptr));
  // Month, day and four-digit year: MM/DD/YYYY.
  return FormatNow(now.month, now.day, now.year, '/', 4);
}

CVornString CVornString::Time() {
  const platform::CalendarTime now = platform::LocalTimeOf(std::time(nullptr));
  return FormatNow(now.hour, now.minute, now.second, ':', 2);
}
