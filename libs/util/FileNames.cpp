/*
 * Checks the names typed for input and output files, first against the character rules and then
 * against the file system, and holds the string helpers for the parts of a path. IsVornFileNameOK
 * first calls IsVornNameUsable, which refuses an empty name or one IsWinFileName rejects. It then
 * calls CheckInput or CheckOutput. CheckOutput finds the output's folder from VornGetFullFileName
 * and may ask MayReplaceFile. Every refusal goes through Refuse, so the caller gets 0 only after
 * exactly one message has been shown.
 */
#include "libs/util/FileNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>

#include "libs/platform/Platform.h"
#include "res/StringTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInvalidPathCharsId = 151;  // "\n\nThis path name contains invalid characters."

// Bytes from 0x80 up pass, so UTF-8 names are accepted; characters that are refused only by
// position (a drive's ':') are left to platform::IsRefusedPathCharHere.
bool IsRefusedPathChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;  // NUL and the other control characters
  switch (c) {
    case '<': case '>': case '"': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

// Shows why a name cannot be used; always 0, the result of the check that failed.
int Refuse(IReporter& reporter, const std::string& text) {
  reporter.Report({text, MB_OK | MB_ICONEXCLAMATION});
  return 0;
}

// "a.dic" gives ".", "/x" gives "/", "/data/a.dic" gives "/data"; CheckOutput passes a full name,
// so the "." case serves only bare names.
std::string FolderPart(const std::string& fullName) {
  size_t slash = platform::LastPathSeparator(fullName);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fullName.substr(0, slash);
}

// A name typed without extension gets the whole list ("survey.dic,wst"): say what to do.
std::string ExtensionHint(const std::string& name) {
  std::string typed = GetFileExtension(name);
  if (typed.find(',') == std::string::npos) return "";
  std::string choices;
  for (char c : typed) choices += c == ',' ? std::string(", ") : std::string(1, c);
  return "\n\nGive the name with one of the extensions " + choices + ".";
}

// Existence is checked first, so a missing file's message can carry the extension hint;
// readability is checked last.
int CheckInput(IReporter& reporter, const std::string& name) {
  using platform::FileType;
  const FileType type = platform::InfoOf(name).type;
  if (type == FileType::Missing) return Refuse(reporter, "File " + name + " does not exist." + ExtensionHint(name));
  if (type == FileType::Folder) return Refuse(reporter, name + " is a folder, not a file.");
  if (type != FileType::Regular) return Refuse(reporter, name + " is not a regular file.");
  if (!platform::CanRead(name)) return Refuse(reporter, "File " + name + " cannot be read.");
  return 1;
}

// The folder comes from the full path, so a bare "out.dic" checks the current directory; check 0
// accepts an existing file without asking.
int CheckOutput(IReporter& reporter, const std::string& name, int check) {
  using platform::FileType;
  const std::string folder = FolderPart(VornGetFullFileName(name));
  if (platform::InfoOf(folder).type != FileType::Folder) return Refuse(reporter, "Folder " + folder + " does not exist.");
  if (!platform::CanCreateIn(folder)) return Refuse(reporter, "Folder " + folder + " is not writable.");
  const FileType type = platform::InfoOf(name).type;
  if (type == FileType::Missing) return 1;  // a new file
  if (type == FileType::Folder) return Refuse(reporter, name + " is a folder, not a file.");
  if (type != FileType::Regular) return Refuse(reporter, name + " is not a regular file.");
  return check == 0 ? 1 : MayReplaceFile(reporter, name);
}

// True when a part of path between separators is a name the system keeps for a device.
bool NamesDevice(const std::string& path) {
  // The loop runs to i == size so the last part is tested too; "a//b" and a leading '/' pass empty
  // parts to IsReservedFileName.
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !platform::IsPathSeparator(path[i])) continue;
    if (platform::IsReservedFileName(std::string_view(path).substr(start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

// The index is passed along so the platform can judge a character by where it stands, such as a
// colon after a drive letter.
int IsWinFileName(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsRefusedPathChar(static_cast<unsigned char>(text[i])) || platform::IsRefusedPathCharHere(text, i)) return 0;
  return NamesDevice(text) ? 0 : 1;
}

CVornString VornGetFullFileName(const std::string& name) {
  // When current_path fails, the name is joined to "/" instead; lexically_normal folds "." and
  // ".." on the text alone, without asking the disk.
  if (name.empty()) return CVornString();
  fs::path path = platform::PathOf(name);
  if (path.is_relative()) {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    path = (ec ? platform::PathOf("/") : current) / path;
  }
  std::string full = platform::Utf8Of(path.lexically_normal());
  // A folder's trailing separator goes; a root's ("/", "C:\\") stays.
  const size_t root = std::max<size_t>(1, platform::Utf8Of(path.root_path()).size());
  while (full.size() > root && platform::IsPathSeparator(full.back())) full.pop_back();
  return CVornString(full);
}

int IsVornNameUsable(IReporter& reporter, const std::string& name) {
  if (name.empty()) return Refuse(reporter, "No file name given.");
  if (!IsWinFileName(name)) return Refuse(reporter, name + LoadResString(kInvalidPathCharsId));
  return 1;
}

// Any mode other than 1 is treated as an output.
int IsVornFileNameOK(IReporter& reporter, int mode, const std::string& name, const std::string& /*ext*/, int check) {
  if (!IsVornNameUsable(reporter, name)) return 0;
  return mode == 1 ? CheckInput(reporter, name) : CheckOutput(reporter, name, check);
}

// A missing file is accepted without a question; any answer but IDYES counts as No, as with
// CSilentReporter's cautious answer.
int MayReplaceFile(IReporter& reporter, const std::string& name) {
  if (platform::InfoOf(name).type == platform::FileType::Missing) return 1;
  const Message question{name + "\n\nThis file already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONQUESTION};
  return reporter.Report(question) == IDYES ? 1 : 0;
}

// A name that gives no id, such as a missing file, makes the result 0 without looking up the other
// name.
int IsSameFile(const std::string& name, const std::string& other) {
  const std::optional<platform::FileId> a = platform::IdOf(name);
  if (!a) return 0;
  const std::optional<platform::FileId> b = platform::IdOf(other);
  return b && *a == *b;
}

int IsOutputApartFromInput(IReporter& reporter, const std::string& output, const std::string& input) {
  if (!IsSameFile(output, input)) return 1;
  return Refuse(reporter, output + "\n\nThis file is the input of the conversion.\nIt cannot be replaced by the output.");
}

// The dot must lie in the file-name part: "/a.b/c" gives "", "/d/a.tar.gz" gives "gz" and "x."
// gives "".
std::string GetFileExtension(const std::string& path) {
  size_t slash = platform::LastPathSeparator(path);
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return "";
  return path.substr(dot + 1);
}

// A path that ends in a separator gives "".
std::string FileNamePart(const std::string& path) {
  const size_t slash = platform::LastPathSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot at nameStart does not count, so "/d/.profile" is returned whole; "/d/a.tar.gz" gives
// "/d/a.tar".
std::string PathWithoutExtension(const std::string& path) {
  const size_t slash = platform::LastPathSeparator(path);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return path;
  return path.substr(0, dot);
}

// Each char goes through unsigned char because std::tolower is undefined for negative values.
std::string GetLowerFileExtension(const std::string& path) {
  std::string ext = GetFileExtension(path);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}
