#pragma once
// The platform layer: everything the program asks of the operating system, in one place
// with a file per system (PlatformPosix.cpp, PlatformWindows.cpp) and what they share
// (PlatformCommon.cpp). Nothing else includes a system header. Texts and paths are UTF-8 on both sides of this header.
//
// Failures set errno, on Windows too (the system's error mapped to the nearest errno value,
// a file held by another program to EBUSY), so that callers keep one way of telling why;
// ErrorText gives the reason to show.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- errors

// The reason for errno value code, as a message shows it after "Cannot write F: ".
std::string ErrorText(int code);

// ---------------------------------------------------------------- paths and names

// The one way from a UTF-8 path to a std::filesystem path and back. (On Windows a path
// made from a std::string would take the ANSI code page.)
std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);
#ifdef _WIN32
// UTF-8 and the UTF-16 of the system's W functions, for the Windows programs' own windows.
std::wstring Utf16Of(std::string_view utf8);
std::string Utf8OfUtf16(std::wstring_view utf16);
#endif
// The same with '/' between folders on every system, for an order that is the same on both.
std::string GenericUtf8Of(const std::filesystem::path& path);

// True for a character that separates folders: '/', and on Windows '\' too.
bool IsPathSeparator(char c);
// name in folder: joined by the separator folder already uses ('/' when it has none), so
// that the same arguments give the same text on every system.
std::string JoinPath(const std::string& folder, const std::string& name);
// The position of the last separator in path, or npos.
size_t LastPathSeparator(std::string_view path);
// True when the name part of path cannot name a file on this system for what it is, not
// for a character in it: on Windows CON, NUL, COM1 and the other device names, with any
// extension. Never on Linux.
bool IsReservedFileName(std::string_view name);
// True when c cannot stand in a path on this system, beyond the characters every system
// refuses: on Windows ':' anywhere but after a drive letter. Never on Linux.
bool IsRefusedPathCharHere(std::string_view path, size_t position);

// ---------------------------------------------------------------- files by name

enum class FileType { Missing, Regular, Folder, Other };

struct FileInfo {
  FileType type = FileType::Missing;
  uint64_t size = 0;
  unsigned permissions = 0;  // the POSIX permission bits; 0 on Windows
};

// What path names, links followed. Missing with errno set when it cannot be told.
FileInfo InfoOf(const std::string& path);
// True when path can be opened for reading.
bool CanRead(const std::string& path);
// True when new files can be made in folder.
bool CanCreateIn(const std::string& folder);

// What makes a file itself, whatever names lead to it: device and inode on Linux, the
// volume serial number and the file index on Windows.
struct FileId {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileId&) const = default;
  auto operator<=>(const FileId&) const = default;
};
// The identity of the file path names; nothing when it does not exist or cannot be opened.
std::optional<FileId> IdOf(const std::string& path);

// ---------------------------------------------------------------- file handles

// A handle of an open file: a small number (a descriptor on Linux, a C runtime number over
// the system handle on Windows), -1 for none. Always binary.
using Handle = int;
constexpr Handle kNoHandle = -1;

enum class OpenMode {
  Read,          // reading
  ReadNoWait,    // reading; a named pipe put in the file's place does not hold the open
  ReadDenyWrite, // reading, while no other process may write it: EBUSY when one does
  ReadWrite,     // reading and writing an existing file
  Append,        // appending to a file made when missing; each write lands at its end
};

// Opens path; kNoHandle with errno set on failure.
Handle Open(const std::string& path, OpenMode mode);
// Closes handle; false with errno set when closing failed. kNoHandle is closed already.
bool Close(Handle handle);

// Up to size bytes from the position; the number read, 0 at the end, -1 with errno.
long long Read(Handle handle, void* buffer, size_t size);
// Up to size bytes from offset, the position unchanged; as Read.
long long ReadAt(Handle handle, void* buffer, size_t size, uint64_t offset);
// All size bytes; false with errno set when any could not be written.
bool WriteAll(Handle handle, const void* data, size_t size);
// A single write of up to size bytes: the number written, -1 with errno.
long long WriteSome(Handle handle, const void* data, size_t size);

enum class SeekFrom { Start, Current, End };
// The new position, or -1 with errno set.
long long Seek(Handle handle, long long offset, SeekFrom from);
// Gives the file size bytes; false with errno set.
bool Truncate(Handle handle, uint64_t size);
// What the open file is; Missing with errno set when it cannot be told.
FileInfo InfoOf(Handle handle);

// True when another process holds path open in a way that a writer must not replace it
// under: a lock of a reader or writer on Linux, an open without write or delete sharing on
// Windows. False when it does not exist.
bool IsInUseByOther(const std::string& path);

// ---------------------------------------------------------------- the atomic writer's part

// The temporary file that an output is written into before it takes the target's name.
struct TempFile {
  Handle handle = kNoHandle;
  std::string name;  // empty for a file without a name (Linux O_TMPFILE)
};

// The file a write to path lands in: a symbolic link is followed, so that the link stays.
std::string WriteTargetOf(const std::string& path);
// The permission bits a new file gets (0644 less the umask; 0 on Windows).
unsigned NewFilePermissions();
// Makes a temporary file in target's folder, unnamed when asked and possible; false with
// errno set when the folder refuses it.
bool CreateTempFileFor(const std::string& target, bool unnamed, unsigned permissions, TempFile& temp);
// Syncs the complete temporary file to the disk, gives it the target's name (replacing
// what was there in one step) and closes it. False with errno set when anything failed; the
// temporary file is then gone and the target as it was.
bool PutTempFileInPlace(TempFile& temp, const std::string& target, unsigned permissions);
// Closes and removes the temporary file.
void DiscardTempFile(TempFile& temp);

// ---------------------------------------------------------------- code pages

// Converts text between two code pages named as --oem-codepage takes them ("CP850",
// "850", "IBM437", "WINDOWS-1252", "ISO-8859-1", "UTF-8", "SHIFT_JIS", ...). A character
// that cannot be read or has no mapping in the target becomes one '?'.
class CodePageConverter {
 public:
  CodePageConverter(const std::string& from, const std::string& to);
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  // False when either code page is unknown here; Convert then gives the text as it is.
  bool Usable() const;
  std::string Convert(std::string_view text) const;
  // One character's bytes into out; false when it cannot be read or has no mapping.
  bool ConvertExactly(std::string_view character, std::string& out) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------- the console

// Sets the standard streams up for the program: on Linux a closed one is opened on
// /dev/null (so that the next file opened cannot take its number); on Windows they are
// binary and the console shows UTF-8.
void PrepareStandardStreams();
// The program's arguments as UTF-8: argv on Linux, the command line's UTF-16 on Windows.
std::vector<std::string> ArgumentsOf(int argc, char** argv);
// True when standard input / standard error is a terminal or a console.
bool IsStdinInteractive();
bool IsStderrInteractive();
// Calls onInterrupt at the first Ctrl-C; a second one ends the program at once. The
// handler must only set a flag. Remove restores the default.
void InstallInterruptHandler(void (*onInterrupt)());
void RemoveInterruptHandler();

// ---------------------------------------------------------------- memory, time, locale

// Memory for a large buffer straight from the system (huge pages asked for on Linux);
// nullptr when there is none.
void* AllocatePages(size_t bytes);
void FreePages(void* pages, size_t bytes);
// Gives the free pages of the heap back to the system where it can.
void ReturnFreedMemory();
// The local time and the UTC time of t (seconds since 1970).
struct CalendarTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
CalendarTime LocalTimeOf(long long t);
CalendarTime UtcTimeOf(long long t);
// The first character of the user's decimal separator, '.' when there is none.
char UserDecimalChar();

// ---------------------------------------------------------------- fonts

// The extent of UTF-8 text in a font of the system, measured on a screen device context;
// nothing where the system has no such measuring (Linux: the programs measure with Qt).
struct SystemFont {
  std::string face;
  int height = 0;  // as a LOGFONT's lfHeight
  int weight = 400;
  bool italic = false;
};
struct TextExtent {
  int cx = 0, cy = 0, ascent = 0;
};
std::optional<TextExtent> MeasureWithSystemFont(const SystemFont& font, std::string_view text);

}  // namespace platform
