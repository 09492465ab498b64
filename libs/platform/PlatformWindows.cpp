// The platform layer on Windows: the wide (UTF-16) API for every path, handles with share
// modes, the system's code pages, the console, GDI for measuring texts.
#define _CRT_RAND_S
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "libs/platform/Platform.h"

namespace platform {

// ---------------------------------------------------------------- UTF-8 and UTF-16

namespace {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// The wide form of a path for the system's calls: a path too long for MAX_PATH is made
// full and given the \\?\ prefix (\\?\UNC\ for a network path), which lifts the limit.
std::wstring WidePath(const std::string& utf8) {
  std::wstring wide = Wide(utf8);
  if (wide.size() < MAX_PATH - 14 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // The first call, with no buffer, returns the size needed including the terminator; the second
  // returns the length without it. A result of n or more means the buffer was too small, so the
  // unprefixed form is used instead.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  // A network path keeps its server part but loses its two leading backslashes: "\\srv\share\f"
  // becomes "\\?\UNC\srv\share\f".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// errno for the system's last error: the nearest value, EBUSY for a file another program
// holds. Returns it as well.
int SetErrnoFromSystem(DWORD code = GetLastError()) {
  // Codes not listed become EIO. The default argument is read at the call, so callers that make
  // other system calls first pass the code they saved.
  int e = EIO;
  switch (code) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: case ERROR_BAD_UNIT: case ERROR_NOT_READY:
      e = ENOENT; break;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_CANNOT_MAKE: e = EACCES; break;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: case ERROR_USER_MAPPED_FILE: e = EBUSY; break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: e = EEXIST; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: e = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: e = ENAMETOOLONG; break;
    case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_INVALID_PARAMETER: e = EINVAL; break;
    case ERROR_DIRECTORY: e = ENOTDIR; break;
    case ERROR_INVALID_FUNCTION: e = EISDIR; break;  // reading a folder
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: e = ENOMEM; break;
    case ERROR_NOT_SAME_DEVICE: e = EXDEV; break;
    case ERROR_INVALID_HANDLE: e = EBADF; break;
    case ERROR_DIR_NOT_EMPTY: e = ENOTEMPTY; break;
    default: break;
  }
  errno = e;
  return e;
}

HANDLE SystemHandle(Handle handle) {
  // Negative handles never reach the runtime; every other one is looked up in the C runtime's
  // table.
  return handle < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(handle));
}

// A handle of the layer over a system handle; the C runtime closes the system handle with it.
Handle HandleOver(HANDLE h, int flags) {
  // The runtime always gets _O_BINARY, so no newline translation happens on these handles. On
  // failure the system handle is closed here, so no caller has to, and the negative result is
  // returned as the layer's handle.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

// Sharing everything means this open never refuses other programs reading, writing, renaming or
// deleting the file meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenExisting(const std::string& path, DWORD access, DWORD share) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders, so every probe built on this also
  // works on a folder.
  return CreateFileW(WidePath(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string ErrorText(int code) {
  // The sharing case gets its own wording, since EBUSY stands here for a file locked by another
  // program.
  if (code == EBUSY) return "the file is open in another program";
  return strerror(code);
}

// ---------------------------------------------------------------- paths and names

std::filesystem::path PathOf(std::string_view utf8) {
  // Passing the bytes as char8_t makes the path read them as UTF-8 rather than in the system's
  // ANSI code page.
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) { return Utf8(path.native()); }

std::wstring Utf16Of(std::string_view utf8) { return Wide(utf8); }
std::string Utf8OfUtf16(std::wstring_view utf16) { return Utf8(utf16); }

// The generic form uses '/' as separator throughout.
std::string GenericUtf8Of(const std::filesystem::path& path) {
  const std::u8string generic = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(generic.data()), generic.size());
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastPathSeparator(std::string_view path) { return path.find_last_of("/\\"); }

bool IsReservedFileName(std::string_view name) {
  // The device names, alone or with an extension, in any case; trailing blanks and dots
  // do not count.
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  // The name is cut at its first dot, then trailing blanks are dropped and ASCII letters
  // uppercased, so "com1.txt" gives "COM1" and "con  .log" gives "CON". Both are reserved, while
  // "COM0" and "CONSOLE" are not.
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == device) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

bool IsRefusedPathCharHere(std::string_view path, size_t position) {
  // A ':' stands only after a drive letter at the start.
  if (path[position] != ':') return false;
  // The position must lie inside path. In "C:\x" the colon at 1 is allowed; in "a\b:c" or ":x" the
  // colon is refused.
  const bool driveColon = position == 1 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return !driveColon;
}

// ---------------------------------------------------------------- files by name

namespace {

FileInfo InfoFromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow) {
  FileInfo info;
  // A device counts as Other even if other bits are set. The size joins the two halves: high 1 and
  // low 5 give 4294967301.
  info.type = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Folder
              : (attributes & FILE_ATTRIBUTE_DEVICE)  ? FileType::Other
                                                      : FileType::Regular;
  info.size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  return info;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = LastPathSeparator(path);
  // Without a separator, "C:file" gives its drive "C:" and "file" gives ".". The root's separator
  // is kept, so "\x" gives "\" and "C:\x" gives "C:\", while "a\b\c" gives "a\b".
  if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  return path.substr(0, slash + (slash == 0 || (slash == 2 && path[1] == ':') ? 1 : 0));
}

std::string JoinedName(const std::string& folder, const std::string& name) {
  // No separator is added after an empty folder, a separator or a drive colon, so "C:" and "x"
  // join as the drive-relative "C:x".
  return folder + (folder.empty() || IsPathSeparator(folder.back()) || folder.back() == ':' ? "" : "\\") + name;
}

// Six random letters for a temporary file's name.
std::string RandomLetters() {
  // The table has 62 characters; sizeof minus the terminator is the modulus for each pick.
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string letters;
  for (int i = 0; i < 6; ++i) {
    unsigned value = 0;
    // Should rand_s fail, the tick count, process id and position are mixed instead, so the six
    // letters still differ per process and call.
    if (rand_s(&value) != 0) value = static_cast<unsigned>(GetTickCount64() * 2654435761u + GetCurrentProcessId() + i);
    letters += kLetters[value % (sizeof kLetters - 1)];
  }
  return letters;
}

}  // namespace

FileInfo InfoOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // On failure errno is set and a default FileInfo is returned.
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    SetErrnoFromSystem();
    return {};
  }
  return InfoFromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow);
}

bool CanRead(const std::string& path) {
  // Read access is asked while sharing everything, so only the file's own rights or another
  // holder's share mode can make this false. errno is not set.
  HANDLE h = OpenExisting(path, GENERIC_READ, kShareAll);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool CanCreateIn(const std::string& folder) {
  // Windows has no cheap question for it: a file is made and gone at once.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::string probe = JoinedName(folder, ".travo-" + RandomLetters());
    HANDLE h = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::optional<FileId> IdOf(const std::string& path) {
  // Access 0 asks for no data rights, so a file that may not be read still gives its id. Volume
  // serial plus 64-bit file index identify the file itself, so two names of one file give equal
  // ids.
  HANDLE h = OpenExisting(path, 0, kShareAll);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// ---------------------------------------------------------------- file handles

Handle Open(const std::string& path, OpenMode mode) {
  // The defaults are read access, all sharing and an existing file; ReadNoWait opens here exactly
  // as Read does.
  DWORD access = GENERIC_READ, share = kShareAll, disposition = OPEN_EXISTING;
  int flags = _O_RDONLY;
  switch (mode) {
    case OpenMode::Read: case OpenMode::ReadNoWait: break;
    // Sharing read only: the open fails if another program already writes the file, and no one can
    // open it for writing while this handle lives.
    case OpenMode::ReadDenyWrite: share = FILE_SHARE_READ; break;
    case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; flags = _O_RDWR; break;
    case OpenMode::Append:
      // Append-only access: every write lands at the end, as other programs' writes do.
      access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
      // OPEN_ALWAYS creates the file when it is missing.
      disposition = OPEN_ALWAYS;
      flags = _O_WRONLY | _O_APPEND;
      break;
  }
  // A folder opens too (as on Linux), so that its reader is told it is one.
  HANDLE h = CreateFileW(WidePath(path).c_str(), access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromSystem();
    return kNoHandle;
  }
  // The runtime flags match the access asked, so the runtime's own view of the handle agrees with
  // the system handle.
  return HandleOver(h, flags);
}

// A negative handle counts as closed successfully.
bool Close(Handle handle) { return handle < 0 || _close(handle) == 0; }

long long Read(Handle handle, void* buffer, size_t size) {
  DWORD got = 0;
  // At most 1 GiB per call, so the count fits a DWORD; a larger request returns a short count and
  // the caller reads again.
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(SystemHandle(handle), buffer, want, &got, nullptr)) {
    const DWORD code = GetLastError();
    // A pipe whose writer ended and end of file both read as 0 bytes, the end of data.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    SetErrnoFromSystem(code);
    return -1;
  }
  return got;
}

long long ReadAt(Handle handle, void* buffer, size_t size, uint64_t offset) {
  // A positioned read on a synchronous handle still moves the file pointer, so the position is
  // saved and put back afterwards.
  const long long position = Seek(handle, 0, SeekFrom::Current);
  if (position < 0) return -1;
  OVERLAPPED at{};
  // The offset splits into two 32-bit halves: 5 GiB (0x140000000) gives Offset 0x40000000 and
  // OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  const bool ok = ReadFile(SystemHandle(handle), buffer, want, &got, &at) != 0;
  // The code is taken before the Seek that restores the position, whose system call could replace
  // the last error.
  const DWORD code = ok ? 0 : GetLastError();
  Seek(handle, position, SeekFrom::Start);
  if (!ok && code != ERROR_HANDLE_EOF) {
    SetErrnoFromSystem(code);
    return -1;
  }
  // Reading at or past the end gives 0 bytes rather than an error.
  return ok ? got : 0;
}

long long WriteSome(Handle handle, const void* data, size_t size) {
  DWORD put = 0;
  // Like Read, at most 1 GiB goes per call, and fewer bytes than asked may be written; the caller
  // loops on the count returned.
  const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!WriteFile(SystemHandle(handle), data, want, &put, nullptr)) {
    SetErrnoFromSystem();
    return -1;
  }
  return put;
}

long long Seek(Handle handle, long long offset, SeekFrom from) {
  LARGE_INTEGER distance{}, position{};
  distance.QuadPart = offset;
  // Returns the new absolute position, so an offset of 0 from Current tells where the handle
  // stands.
  const DWORD method = from == SeekFrom::Start ? FILE_BEGIN : from == SeekFrom::Current ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(SystemHandle(handle), distance, &position, method)) {
    SetErrnoFromSystem();
    return -1;
  }
  return position.QuadPart;
}

bool Truncate(Handle handle, uint64_t size) {
  // SetEndOfFile cuts or extends at the file pointer, so the pointer goes to size first and is put
  // back after. errno reflects SetEndOfFile's failure, not the restoring Seek.
  const long long position = Seek(handle, 0, SeekFrom::Current);
  if (position < 0 || Seek(handle, static_cast<long long>(size), SeekFrom::Start) < 0) return false;
  const bool ok = SetEndOfFile(SystemHandle(handle)) != 0;
  if (!ok) SetErrnoFromSystem();
  Seek(handle, position, SeekFrom::Start);
  return ok;
}

FileInfo InfoOf(Handle handle) {
  HANDLE h = SystemHandle(handle);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return {};
  }
  // Pipes, consoles and character devices are reported as Other with zero size, without asking for
  // file information.
  if (GetFileType(h) != FILE_TYPE_DISK) return FileInfo{FileType::Other, 0, 0};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    SetErrnoFromSystem();
    return {};
  }
  return InfoFromAttributes(info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow);
}

bool IsInUseByOther(const std::string& path) {
  // In use: another program writes it (reading while refusing writers fails), or holds it
  // without write or delete sharing (writing while allowing everything fails).
  for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE | DELETE}}) {
    // The first probe reads while sharing only reading; it fails with a sharing error when someone
    // writes the file or refuses read sharing. The second asks write and delete while sharing
    // everything; it fails when a holder shared neither writing nor deleting. A probe that opens,
    // or fails another way, moves on.
    const DWORD share = access == GENERIC_READ ? FILE_SHARE_READ : kShareAll;
    HANDLE h = OpenExisting(path, access, share);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      continue;
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION) return true;
  }
  return false;
}

// ---------------------------------------------------------------- the atomic writer's part

std::string WriteTargetOf(const std::string& path) { return path; }

// Windows has no permission bits to carry over here; the temp-file functions take such a value but
// do not use it.
unsigned NewFilePermissions() { return 0; }

bool CreateTempFileFor(const std::string& target, bool, unsigned, TempFile& temp) {
  // temp is reset first, so any failure leaves it holding neither handle nor name.
  temp = TempFile{};
  const std::string folder = FolderOf(target);
  // The temp file sits in the target's folder, so the later MoveFileExW renames within one volume.
  // It is opened unshared, so no other program opens it meanwhile, and up to 100 names are tried
  // before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = JoinedName(folder, ".travo-" + RandomLetters());
    HANDLE h = CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      SetErrnoFromSystem();
      return false;
    }
    temp.handle = HandleOver(h, _O_WRONLY);
    if (temp.handle < 0) {
      // HandleOver has already closed the system handle on failure, so the file can be deleted
      // here.
      DeleteFileW(WidePath(name).c_str());
      return false;
    }
    temp.name = std::move(name);
    return true;
  }
  // All 100 names clashed.
  errno = EEXIST;
  return false;
}

namespace {

// Why the target could not be replaced: a target another program holds open without
// delete sharing (a spreadsheet showing a CSV) says so rather than "Permission denied".
int ReplaceError(DWORD code, const std::string& target) {
  // Access denied is ambiguous, so a second open asking only DELETE tells a sharing refusal, such
  // as a spreadsheet holding a CSV, from a real permission error. The errno value is returned as
  // well.
  if (code == ERROR_ACCESS_DENIED) {
    HANDLE h = OpenExisting(target, DELETE, kShareAll);
    if (h != INVALID_HANDLE_VALUE)
      CloseHandle(h);
    else if (GetLastError() == ERROR_SHARING_VIOLATION)
      code = ERROR_SHARING_VIOLATION;
  }
  return SetErrnoFromSystem(code);
}

bool IsMarkedReadOnly(const std::string& path) {
  // A missing target yields INVALID_FILE_ATTRIBUTES and counts as not read-only, so a new file
  // passes.
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

bool PutTempFileInPlace(TempFile& temp, const std::string& target, unsigned) {
  // The data is flushed to disk before the rename, so the name never points to a file whose
  // contents are still only in the cache.
  bool ok = FlushFileBuffers(SystemHandle(temp.handle)) != 0;
  int err = ok ? 0 : SetErrnoFromSystem();
  // The handle must be closed before the move, since the temp file was opened unshared. A close
  // failure counts only when the flush succeeded, so the first error is the one reported.
  if (_close(temp.handle) != 0 && ok) {
    ok = false;
    err = EIO;
  }
  temp.handle = kNoHandle;
  // Windows refuses to replace a file marked read-only; wine does not. Refuse it here, so
  // that the previous file is kept on both.
  if (ok && IsMarkedReadOnly(target)) {
    ok = false;
    err = EACCES;
  }
  // MOVEFILE_WRITE_THROUGH makes the call return only once the rename itself has been written out.
  if (ok && !MoveFileExW(WidePath(temp.name).c_str(), WidePath(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    err = ReplaceError(GetLastError(), target);
  }
  // On any failure the temp file is removed and the old target stays as it was. The name is
  // cleared either way, and errno is set last, so the first error survives the calls between.
  if (!ok) DeleteFileW(WidePath(temp.name).c_str());
  temp.name.clear();
  errno = err;
  return ok;
}

void DiscardTempFile(TempFile& temp) {
  // Both fields are cleared afterwards, so the struct no longer refers to a handle or file.
  if (temp.handle >= 0) _close(temp.handle);
  temp.handle = kNoHandle;
  if (!temp.name.empty()) DeleteFileW(WidePath(temp.name).c_str());
  temp.name.clear();
}

// ---------------------------------------------------------------- code pages

namespace {

// "iso-8859_1" becomes "ISO88591" and "Shift JIS" becomes "SHIFTJIS", so spellings that differ
// only in case, dashes, underscores and blanks match one alias.
std::string Normalized(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return out;
}

bool AllDigits(std::string_view text) {
  // One to five digits only, so an empty suffix is refused and atoi cannot overflow.
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The Windows code page number of a name as iconv knows it: CP850, IBM850, 850, WINDOWS-1252,
// ISO-8859-15, LATIN1, UTF-8, SHIFT_JIS, ...; 0 when it names none this system has.
UINT CodePageNumber(const std::string& name) {
  // "ISO-8859-15" matches no alias, then its digits "15" give 28590 + 15 = 28605; part 12 is
  // skipped and leaves 0. The prefix loop then turns "CP850", "IBM850" or plain "850" into 850 and
  // "WINDOWS-1252" into 1252. A number the system does not have installed ends as 0.
  const std::string n = Normalized(name);
  struct Alias {
    const char* name;
    UINT page;
  };
  static const Alias kAliases[] = {
      {"UTF8", CP_UTF8},     {"ASCII", 20127},   {"USASCII", 20127},  {"ANSIX3.41968", 20127},
      {"LATIN1", 28591},     {"LATIN2", 28592},  {"LATIN3", 28593},   {"LATIN4", 28594},
      {"LATIN5", 28599},     {"LATIN7", 28603},  {"LATIN9", 28605},   {"KOI8R", 20866},
      {"KOI8U", 21866},      {"SHIFTJIS", 932},  {"SJIS", 932},       {"MSKANJI", 932},
      {"WINDOWS31J", 932},   {"GBK", 936},       {"GB2312", 936},     {"EUCCN", 936},
      {"BIG5", 950},         {"BIG5HKSCS", 950}, {"EUCKR", 51949},    {"UHC", 949},
      {"JOHAB", 1361},       {"EUCJP", 20932},   {"MACINTOSH", 10000}, {"MAC", 10000},
      {"MACROMAN", 10000},   {"GB18030", 54936}, {"ISO2022JP", 50220}, {"TIS620", 874},
  };
  UINT page = 0;
  for (const Alias& alias : kAliases)
    if (n == alias.name) page = alias.page;
  if (page == 0 && n.rfind("ISO8859", 0) == 0 && AllDigits(std::string_view(n).substr(7))) {
    const int part = std::atoi(n.c_str() + 7);
    if (part >= 1 && part <= 15 && part != 12) page = static_cast<UINT>(28590 + part);
  }
  for (const char* prefix : {"CP", "IBM", "WINDOWS", "MS", "CSIBM", ""}) {
    const std::string p = prefix;
    if (page == 0 && n.rfind(p, 0) == 0 && AllDigits(std::string_view(n).substr(p.size())))
      page = static_cast<UINT>(std::atoi(n.c_str() + p.size()));
  }
  return page != 0 && IsValidCodePage(page) ? page : 0;
}

// Code pages whose conversion takes no flags and tells no use of the default character.
bool TakesNoFlags(UINT page) {
  // Decode still passes MB_ERR_INVALID_CHARS for UTF-8; Encode gives none of these pages a flag or
  // default character.
  return page == CP_UTF8 || page == 42 || page == 54936 || (page >= 50220 && page <= 50229) ||
         (page >= 57002 && page <= 57011) || page == 65000;
}

// Bytes of the character at the front of text in page: a lead byte and what follows it.
size_t CharacterLength(UINT page, const char* text, size_t left) {
  // In UTF-8 the lead byte takes up to three following 10xxxxxx bytes, so E2 82 AC is 3 long. In
  // double-byte pages a lead byte takes one more byte when one remains; otherwise the length is 1.
  size_t n = 1;
  if (page == CP_UTF8) {
    while (n < left && n < 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  } else if (left > 1 && IsDBCSLeadByteEx(page, static_cast<BYTE>(text[0]))) {
    n = 2;
  }
  return n;
}

// text in page as UTF-16; a character that cannot be read becomes '?'. lossless is cleared
// when one did.
std::wstring Decode(UINT page, std::string_view text, bool& lossless) {
  std::wstring out;
  if (text.empty()) return out;
  // The whole text is converted first; only when that call fails does the loop go character by
  // character.
  const DWORD flags = page == CP_UTF8 || !TakesNoFlags(page) ? MB_ERR_INVALID_CHARS : 0;
  const int n = MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
  }
  // UTF-8 "a\xFFb" fails as a whole, then decodes to 'a', '?', 'b' and clears lossless.
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(page, text.data() + i, text.size() - i);
    wchar_t one[4];
    // Four units hold any one character, even a surrogate pair.
    const int m = MultiByteToWideChar(page, flags, text.data() + i, static_cast<int>(length), one, 4);
    if (m > 0) {
      out.append(one, static_cast<size_t>(m));
    } else {
      out.push_back(L'?');
      lossless = false;
    }
    i += length;
  }
  return out;
}

// UTF-16 text in page; a character without a mapping (no near one is taken) becomes '?'.
std::string Encode(UINT page, std::wstring_view text, bool& lossless) {
  std::string out;
  const bool noFlags = TakesNoFlags(page);
  // WC_NO_BEST_FIT_CHARS stops near mappings such as é to e, so such a character counts as
  // unmapped and becomes '?'.
  const DWORD flags = noFlags ? 0 : WC_NO_BEST_FIT_CHARS;
  auto convert = [&](std::wstring_view part, std::string& bytes) {
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(page, flags, part.data(), static_cast<int>(part.size()), nullptr, 0,
                                      noFlags ? nullptr : "?", noFlags ? nullptr : &usedDefault);
    // A call that had to use the default character rejects the whole text, sending it to the
    // per-character pass.
    if (n <= 0 || usedDefault) return false;
    bytes.resize(static_cast<size_t>(n));
    WideCharToMultiByte(page, flags, part.data(), static_cast<int>(part.size()), bytes.data(), n, nullptr, nullptr);
    return true;
  };
  if (text.empty() || convert(text, out)) return out;
  out.clear();
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair goes as one unit so a character beyond the BMP maps whole; a lone surrogate
    // goes alone.
    const size_t length = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
    std::string bytes;
    if (convert(text.substr(i, length), bytes)) {
      out += bytes;
    } else {
      out.push_back('?');
      lossless = false;
    }
    i += length;
  }
  return out;
}

}  // namespace

struct CodePageConverter::State {
  // 0 means the name given named no code page on this system.
  UINT from = 0, to = 0;
};

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to) : state_(std::make_unique<State>()) {
  state_->from = CodePageNumber(from);
  state_->to = CodePageNumber(to);
}

CodePageConverter::~CodePageConverter() = default;

bool CodePageConverter::Usable() const { return state_->from != 0 && state_->to != 0; }

std::string CodePageConverter::Convert(std::string_view text) const {
  // An unusable converter returns the bytes unchanged.
  if (!Usable()) return std::string(text);
  bool lossless = true;
  // The lossless flag is dropped here, so Convert replaces unreadable or unmapped characters with
  // '?' silently.
  return Encode(state_->to, Decode(state_->from, text, lossless), lossless);
}

bool CodePageConverter::ConvertExactly(std::string_view character, std::string& out) const {
  // out is left untouched whenever false is returned.
  if (!Usable()) return false;
  bool lossless = true;
  std::string bytes = Encode(state_->to, Decode(state_->from, character, lossless), lossless);
  if (!lossless) return false;
  out = std::move(bytes);
  return true;
}

// ---------------------------------------------------------------- the console

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, so redirected streams are not consoles.
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

void PrepareStandardStreams() {
  // Binary: "\n" is written as one byte, and 0x1A read as any other.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The console shows the program's UTF-8, and the progress bar's escape sequences.
  SetConsoleOutputCP(CP_UTF8);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // Only when standard error is a console; virtual terminal processing makes it act on escape
  // sequences.
  if (GetConsoleMode(err, &mode)) SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  int count = 0;
  // argv holds the arguments in the ANSI code page, losing other characters; the wide command line
  // is parsed again and converted to UTF-8. argv is used only when that parsing fails.
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
  // The array from CommandLineToArgvW must be freed with LocalFree.
  LocalFree(wide);
  return args;
}

bool IsStdinInteractive() { return IsConsole(STD_INPUT_HANDLE); }

bool IsStderrInteractive() {
  // Only a console that follows the bar's escape sequences shows it.
  DWORD mode = 0;
  // A redirected stream or a console without escape processing reports false.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

namespace {
// Reached from the console's own thread: the program's handler, and whether it ran.
void (*volatile g_onInterrupt)() = nullptr;
// Counts the interrupts since the handler was installed.
volatile LONG g_interrupts = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // Other events, such as closing the console, go on to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second one is left to the default handler, which ends the program.
  if (InterlockedIncrement(&g_interrupts) > 1) return FALSE;
  // Runs on a thread the system creates, not the program's own, so the handler must take that into
  // account.
  if (g_onInterrupt) g_onInterrupt();
  return TRUE;
}
}  // namespace

void InstallInterruptHandler(void (*onInterrupt)()) {
  // Pointer and count are set before registering, so the first event already sees them.
  g_onInterrupt = onInterrupt;
  InterlockedExchange(&g_interrupts, 0);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveInterruptHandler() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  g_onInterrupt = nullptr;
}

// ---------------------------------------------------------------- memory, time, locale

void* AllocatePages(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

// MEM_RELEASE needs a size of 0, so the size passed is ignored.
void FreePages(void* pages, size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

// HeapCompact merges free blocks of the process heap.
void ReturnFreedMemory() { HeapCompact(GetProcessHeap(), 0); }

namespace {
CalendarTime CalendarOf(const struct tm& t) {
  // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}
}  // namespace

CalendarTime LocalTimeOf(long long t) {
  const __time64_t value = t;
  struct tm local {};
  _localtime64_s(&local, &value);
  return CalendarOf(local);
}

CalendarTime UtcTimeOf(long long t) {
  const __time64_t value = t;
  struct tm utc {};
  _gmtime64_s(&utc, &value);
  return CalendarOf(utc);
}

char UserDecimalChar() {
  wchar_t decimal[8] = {};
  // The result counts the terminator, so 1 or less means failure or an empty string. A non-ASCII
  // separator also gives '.'.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8) <= 1) return '.';
  return decimal[0] > 0 && decimal[0] < 0x80 ? static_cast<char>(decimal[0]) : '.';
}

// ---------------------------------------------------------------- fonts

std::optional<TextExtent> MeasureWithSystemFont(const SystemFont& font, std::string_view text) {
  // The screen's device context, since no window is involved.
  HDC dc = GetDC(nullptr);
  if (!dc) return std::nullopt;
  LOGFONTW logFont{};
  // font.height passes unchanged; in GDI a negative value asks for the character height and a
  // positive one for the cell height.
  logFont.lfHeight = font.height;
  logFont.lfWeight = font.weight;
  logFont.lfItalic = font.italic ? TRUE : FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  // At most 31 units, so the zeroed LOGFONTW keeps a terminator in its 32-unit face array.
  const std::wstring face = Wide(font.face).substr(0, LF_FACESIZE - 1);
  face.copy(logFont.lfFaceName, face.size());
  HFONT made = CreateFontIndirectW(&logFont);
  std::optional<TextExtent> extent;
  if (made) {
    HGDIOBJ previous = SelectObject(dc, made);
    const std::wstring wide = Wide(text);
    SIZE size{};
    TEXTMETRICW metrics{};
    if (GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size) && GetTextMetricsW(dc, &metrics))
      extent = TextExtent{size.cx, size.cy, metrics.tmAscent};
    // The previous font goes back into the context before the created font is deleted.
    SelectObject(dc, previous);
    DeleteObject(made);
  }
  // Released whenever GetDC succeeded, whether or not the font was created.
  ReleaseDC(nullptr, dc);
  return extent;
}

}  // namespace platform
