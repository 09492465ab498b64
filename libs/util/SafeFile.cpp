/*
 * Writes files through a temporary file that takes the target's place only in Commit, reads whole
 * files and makes folders. Every failure comes back as false, with a sentence in *error when error
 * is not null. A CAtomicFileWriter is used in the order Open, Write as often as needed, then
 * Commit. Its destructor, or a later Open, calls Abandon, which discards a temporary file that was
 * never committed. Writes are gathered in a 64 KiB buffer, and the first error is kept in err_ so
 * that every later step fails with the same reason.
 */
#include "libs/util/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "libs/platform/Platform.h"

namespace {

// Callers that do not want the text pass a null error.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

std::string Reason(int err) { return platform::ErrorText(err); }

// Where and how a write to name goes: the file it lands in and the permission bits the
// result gets. False with a reason when name cannot be written at all.
struct WritePlan {
  std::string path;
  unsigned mode = 0;
};

// An existing regular target keeps its permission bits, and a missing one gets NewFilePermissions;
// only folders and other non-regular files are refused.
bool PlanWrite(const std::string& name, WritePlan& plan, std::string* error) {
  if (name.empty()) {
    SetError(error, "No output file name was given.");
    return false;
  }
  plan.path = platform::WriteTargetOf(name);
  const platform::FileInfo target = platform::InfoOf(plan.path);
  if (target.type == platform::FileType::Folder) {
    SetError(error, "Cannot write " + name + ": it is a folder.");
    return false;
  }
  if (target.type == platform::FileType::Other) {
    SetError(error, "Cannot write " + name + ": it is not a regular file.");
    return false;
  }
  plan.mode = target.type == platform::FileType::Regular ? target.permissions : platform::NewFilePermissions();
  return true;
}

}  // namespace

// Only whether the variable is set counts; any value, even an empty one, selects Named.
TempFileKind DefaultTempFileKind() {
  return getenv("TRAVO_NAMED_TEMP_FILES") ? TempFileKind::Named : TempFileKind::Unnamed;
}

// The probe's temporary file is never committed, so it is discarded when probe goes out of scope.
bool CanWriteFileAtomically(const std::string& name, std::string* error) {
  CAtomicFileWriter probe;
  return probe.Open(name, error);  // the writer discards its temporary file when destroyed
}

// Write's result can be ignored, because Commit fails with the error that Write stored.
bool WriteFileAtomically(const std::string& name, std::string_view content, std::string* error) {
  CAtomicFileWriter out;
  if (!out.Open(name, error)) return false;
  out.Write(content);
  return out.Commit(error);
}

// content is emptied first and filled only on success, so a failure leaves it empty; errno after
// InfoOf tells a missing file from one that could not be examined.
bool ReadWholeFile(const std::string& path, std::string& content, std::string* error) {
  content.clear();
  const platform::FileInfo info = platform::InfoOf(path);
  if (info.type == platform::FileType::Missing) {
    int err = errno;
    SetError(error, err == ENOENT ? "File " + path + " does not exist."
                                  : "Cannot read " + path + ": " + Reason(err) + ".");
    return false;
  }
  if (info.type == platform::FileType::Folder) {
    SetError(error, path + " is a folder, not a file.");
    return false;
  }
  const platform::Handle file = platform::Open(path, platform::OpenMode::Read);
  if (file == platform::kNoHandle) {
    SetError(error, "Cannot read " + path + ": " + Reason(errno) + ".");
    return false;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const long long n = platform::Read(file, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      int err = errno;
      platform::Close(file);
      SetError(error, "Cannot read " + path + ": " + Reason(err) + ".");
      return false;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  platform::Close(file);
  content = std::move(data);
  return true;
}

// ---------------------------------------------------------------- CAtomicFileWriter

namespace {
constexpr size_t kWriterBuffer = 1 << 16;
}

CAtomicFileWriter::~CAtomicFileWriter() { Abandon(); }

// Abandon first, so reopening drops any earlier temporary file; kind_ decides whether the
// temporary file is unnamed.
bool CAtomicFileWriter::Open(const std::string& name, std::string* error) {
  Abandon();
  WritePlan plan;
  if (!PlanWrite(name, plan, error)) return false;
  platform::TempFile temp;
  if (!platform::CreateTempFileFor(plan.path, kind_ == TempFileKind::Unnamed, plan.mode, temp)) {
    SetError(error, "Cannot write " + name + ": " + Reason(errno) + ".");
    return false;
  }
  name_ = name;
  path_ = plan.path;
  temp_ = std::move(temp);
  mode_ = plan.mode;
  err_ = 0;
  buffer_.clear();
  buffer_.reserve(kWriterBuffer);
  return true;
}

// After the first error, later data is dropped rather than written; an errno of 0 is stored as EIO
// so that err_ still marks the failure.
bool CAtomicFileWriter::Flush() {
  if (err_ == 0 && !buffer_.empty() && !platform::WriteAll(temp_.handle, buffer_.data(), buffer_.size()))
    err_ = errno ? errno : EIO;
  buffer_.clear();
  return err_ == 0;
}

// When the buffer would overflow it is flushed first, so the order is kept. With 60000 bytes
// buffered and 10000 arriving, the 60000 are written and the 10000 are buffered. A block of 70000
// bytes goes straight to the file after the flush.
bool CAtomicFileWriter::Write(std::string_view data) {
  if (!IsOpen()) {
    if (err_ == 0) err_ = EBADF;
    return false;
  }
  if (err_ != 0) return false;
  if (buffer_.size() + data.size() > kWriterBuffer && !Flush()) return false;
  if (data.size() >= kWriterBuffer) {
    if (!platform::WriteAll(temp_.handle, data.data(), data.size())) err_ = errno ? errno : EIO;
    return err_ == 0;
  }
  buffer_.append(data);
  return true;
}

// errno is read right after PutTempFileInPlace; when Flush failed, err_ gives the reason, and the
// temporary file is discarded in either case.
bool CAtomicFileWriter::Commit(std::string* error) {
  if (!IsOpen()) {
    SetError(error, "Cannot write " + (name_.empty() ? std::string("the file") : name_) + ": it was not opened.");
    return false;
  }
  bool ok = Flush();
  int err = err_;
  if (ok) {
    ok = platform::PutTempFileInPlace(temp_, path_, mode_);
    err = errno;
  }
  if (!ok) {
    platform::DiscardTempFile(temp_);
    SetError(error, "Cannot write " + name_ + ": " + Reason(err) + ".");
    return false;
  }
  return true;
}

void CAtomicFileWriter::Abandon() {
  platform::DiscardTempFile(temp_);
  buffer_.clear();
}

// create_directories also succeeds when the path already exists, so is_directory refuses an
// existing path that is not a folder.
bool MakeFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(platform::PathOf(folder), ec);
  if (!ec && std::filesystem::is_directory(platform::PathOf(folder))) return true;
  SetError(error, "Cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string()) + ".");
  return false;
}
