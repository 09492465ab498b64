// The platform layer on Linux: POSIX calls, glibc's iconv and locale.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "libs/platform/Platform.h"

namespace platform {

std::string ErrorText(int code) { return strerror(code); }

// ---------------------------------------------------------------- paths and names

std::filesystem::path PathOf(std::string_view utf8) { return std::filesystem::path(utf8); }
std::string Utf8Of(const std::filesystem::path& path) { return path.string(); }
std::string GenericUtf8Of(const std::filesystem::path& path) { return path.generic_string(); }
bool IsPathSeparator(char c) { return c == '/'; }
size_t LastPathSeparator(std::string_view path) { return path.rfind('/'); }
bool IsReservedFileName(std::string_view) { return false; }
bool IsRefusedPathCharHere(std::string_view, size_t) { return false; }

// ---------------------------------------------------------------- files by name

namespace {

FileInfo InfoFromStat(const struct stat& st) {
  FileInfo info;
  info.type = S_ISREG(st.st_mode)   ? FileType::Regular
              : S_ISDIR(st.st_mode) ? FileType::Folder
                                    : FileType::Other;
  info.size = static_cast<uint64_t>(st.st_size);
  info.permissions = st.st_mode & 07777;
  return info;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileInfo InfoOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return InfoFromStat(st);
}

bool CanRead(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
bool CanCreateIn(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// ---------------------------------------------------------------- file handles

namespace {

// Tries a whole-file advisory lock without waiting: 1 when held, 0 when another process
// holds a conflicting one, -1 when the file system offers none (the file is then used
// unlocked: the locks are advisory only).
int TryLock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  while (fcntl(fd, F_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    return (errno == EACCES || errno == EAGAIN) ? 0 : -1;
  }
  return 1;
}

}  // namespace

Handle Open(const std::string& path, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: case OpenMode::ReadDenyWrite: flags |= O_RDONLY; break;
    case OpenMode::ReadNoWait: flags |= O_RDONLY | O_NONBLOCK; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Append: flags |= O_WRONLY | O_APPEND | O_CREAT; break;
  }
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0 || mode != OpenMode::ReadDenyWrite) return fd;
  // A reader shares the file with other readers but not with a writer.
  if (TryLock(fd, F_RDLCK) == 0) {
    close(fd);
    errno = EBUSY;
    return kNoHandle;
  }
  return fd;
}

bool Close(Handle handle) { return handle < 0 || close(handle) == 0; }

long long Read(Handle handle, void* buffer, size_t size) {
  ssize_t n;
  do n = read(handle, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

long long ReadAt(Handle handle, void* buffer, size_t size, uint64_t offset) {
  ssize_t n;
  do n = pread(handle, buffer, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return n;
}

long long WriteSome(Handle handle, const void* data, size_t size) {
  ssize_t n;
  do n = write(handle, data, size);
  while (n < 0 && errno == EINTR);
  return n;
}

long long Seek(Handle handle, long long offset, SeekFrom from) {
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  return lseek(handle, static_cast<off_t>(offset), whence);
}

bool Truncate(Handle handle, uint64_t size) { return ftruncate(handle, static_cast<off_t>(size)) == 0; }

FileInfo InfoOf(Handle handle) {
  struct stat st {};
  if (fstat(handle, &st) != 0) return {};
  return InfoFromStat(st);
}

bool IsInUseByOther(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool inUse = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return inUse;
}

// ---------------------------------------------------------------- the atomic writer's part

namespace {

// A hidden file name in folder that is free now: ".travo-" and six random letters.
std::string TempNameIn(const std::string& folder) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No random bytes: the process id and the clock still differ between writers.
    const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761ul ^ static_cast<unsigned long>(clock());
    for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  std::string name = (folder == "/" ? "" : folder) + "/.travo-";
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Gives the unnamed file fd the name path; false with errno set (EEXIST when path is taken).
bool LinkUnnamed(int fd, const std::string& path) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  const int err = errno;
  if (err == EEXIST) return false;
  // Without /proc the descriptor itself can be linked, given the right to (root has it).
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  errno = err;
  return false;
}

// Gives the complete temporary file the target's name. A named one is renamed over the
// target. An unnamed one is linked straight in when the target does not exist yet, else
// linked to a free hidden name and renamed over the target from there (Linux cannot link
// a file over an existing name in one call).
bool NameTempFile(const TempFile& temp, const std::string& target) {
  if (!temp.name.empty()) return rename(temp.name.c_str(), target.c_str()) == 0;
  if (LinkUnnamed(temp.handle, target)) return true;
  for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
    const std::string hidden = TempNameIn(FolderOf(target));
    if (!LinkUnnamed(temp.handle, hidden)) continue;
    if (rename(hidden.c_str(), target.c_str()) == 0) return true;
    const int err = errno;
    unlink(hidden.c_str());
    errno = err;
    return false;
  }
  return false;
}

// Makes the rename durable: a crash right after it leaves either the old or the new file.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string WriteTargetOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  free(real);
  return resolved;
}

unsigned NewFilePermissions() {
  mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

bool CreateTempFileFor(const std::string& target, bool unnamed, unsigned permissions, TempFile& temp) {
  temp = TempFile{};
  const std::string folder = FolderOf(target);
  // Where the file system or the kernel has no unnamed file (EOPNOTSUPP, EISDIR, EINVAL), a
  // named one; it also gives the true reason when the folder refuses both.
  if (unnamed) temp.handle = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (temp.handle >= 0) return true;
  std::string name = (folder == "/" ? "" : folder) + "/.travo-XXXXXX";
  temp.handle = mkstemp(name.data());
  if (temp.handle < 0) return false;
  temp.name = std::move(name);
  return true;
}

bool PutTempFileInPlace(TempFile& temp, const std::string& target, unsigned permissions) {
  bool ok = fchmod(temp.handle, static_cast<mode_t>(permissions)) == 0 && fsync(temp.handle) == 0 &&
            NameTempFile(temp, target);
  const int err = errno;
  // An unnamed file is named before the close, which would discard it; synced, its content
  // is on the disk already, so the close cannot lose any.
  close(temp.handle);
  temp.handle = kNoHandle;
  if (!ok) {
    if (!temp.name.empty()) unlink(temp.name.c_str());
    temp.name.clear();
    errno = err;
    return false;
  }
  temp.name.clear();
  SyncFolder(FolderOf(target));
  return true;
}

void DiscardTempFile(TempFile& temp) {
  if (temp.handle >= 0) close(temp.handle);
  temp.handle = kNoHandle;
  if (!temp.name.empty()) unlink(temp.name.c_str());
  temp.name.clear();
}

// ---------------------------------------------------------------- code pages

struct CodePageConverter::State {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  bool fromUtf8 = false;
};

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to) : state_(std::make_unique<State>()) {
  state_->cd = iconv_open(to.c_str(), from.c_str());
  state_->fromUtf8 = from == "UTF-8";
}

CodePageConverter::~CodePageConverter() {
  if (Usable()) iconv_close(state_->cd);
}

bool CodePageConverter::Usable() const { return state_->cd != reinterpret_cast<iconv_t>(-1); }

namespace {

// Bytes of the character at the front of text: in UTF-8 a lead byte and the continuation
// bytes after it (at most 4 in all), so one bad or unmapped character gives one '?'.
size_t CharacterLength(const char* text, size_t left, bool utf8) {
  size_t n = 1;
  if (utf8)
    while (n < left && n < 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string CodePageConverter::Convert(std::string_view text) const {
  if (!Usable()) return std::string(text);
  iconv_t cd = state_->cd;
  std::string out;
  out.reserve(text.size() + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[512];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (no mapping or a bad sequence) or EINVAL (cut-off sequence at the end).
    size_t skip = errno == EINVAL ? inLeft : CharacterLength(in, inLeft, state_->fromUtf8);
    out.push_back('?');
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return out;
}

bool CodePageConverter::ConvertExactly(std::string_view character, std::string& out) const {
  if (!Usable()) return false;
  iconv(state_->cd, nullptr, nullptr, nullptr, nullptr);
  char in[8] = {}, bytes[16] = {};
  character.copy(in, sizeof in);
  char* inPtr = in;
  char* outPtr = bytes;
  size_t inLeft = std::min(character.size(), sizeof in), outLeft = sizeof bytes;
  if (iconv(state_->cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.assign(bytes, static_cast<size_t>(outPtr - bytes));
  return true;
}

// ---------------------------------------------------------------- the console

void PrepareStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // open takes the lowest free number, which is fd. Reading only, so that writing to a
    // closed stdout still fails as it would have.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDONLY);
  }
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool IsStdinInteractive() { return isatty(STDIN_FILENO) != 0; }
bool IsStderrInteractive() { return isatty(STDERR_FILENO) != 0; }

namespace {
// The one handler a signal can reach: the program's, installed by InstallInterruptHandler.
void (*volatile g_onInterrupt)() = nullptr;

void OnSigint(int) {
  signal(SIGINT, SIG_DFL);
  if (g_onInterrupt) g_onInterrupt();
}
}  // namespace

void InstallInterruptHandler(void (*onInterrupt)()) {
  g_onInterrupt = onInterrupt;
  signal(SIGINT, OnSigint);
}

void RemoveInterruptHandler() {
  signal(SIGINT, SIG_DFL);
  g_onInterrupt = nullptr;
}

// ---------------------------------------------------------------- memory, time, locale

void* AllocatePages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);  // a request only; without it the buffer still works
  return p;
}

void FreePages(void* pages, size_t bytes) { munmap(pages, bytes); }

void ReturnFreedMemory() { malloc_trim(0); }

namespace {
CalendarTime CalendarOf(const struct tm& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}
}  // namespace

CalendarTime LocalTimeOf(long long t) {
  const time_t value = static_cast<time_t>(t);
  struct tm local {};
  localtime_r(&value, &local);
  return CalendarOf(local);
}

CalendarTime UtcTimeOf(long long t) {
  const time_t value = static_cast<time_t>(t);
  struct tm utc {};
  gmtime_r(&value, &utc);
  return CalendarOf(utc);
}

char UserDecimalChar() {
  // The process locale itself stays "C" so that number formatting elsewhere is fixed.
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* point = nl_langinfo_l(RADIXCHAR, user);
  char c = (point && point[0] != '\0') ? point[0] : '.';
  freelocale(user);
  return c;
}

// ---------------------------------------------------------------- fonts

std::optional<TextExtent> MeasureWithSystemFont(const SystemFont&, std::string_view) { return std::nullopt; }

}  // namespace platform
