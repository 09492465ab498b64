/*
 * Tests the file-name helpers of FileNames.h: which characters a Windows name refuses, how full
 * names and extensions are derived, and how IsVornFileNameOK, IsSameFile, IsOutputApartFromInput
 * and MayReplaceFile accept or refuse a name. Each test builds real files in a TempDir and passes
 * a RecordingHost, so the exact messages, styles and scripted Yes/No answers can be compared.
 * Tests that change the current directory declare ScopedCurrentDir after TempDir, so the old
 * directory is restored before the folder is removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "RecordingHost.h"
#include "libs/util/FileNames.h"

namespace fs = std::filesystem;

namespace {

// Runs a test body with the current directory set to folder.
class ScopedCurrentDir {
 public:
  // The old directory is saved in the initializer, before the body changes it, so the destructor
  // can put it back.
  explicit ScopedCurrentDir(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedCurrentDir() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// The temporary stream writes one byte and closes the file at the end of the statement, so the
// file exists with content when the next line runs.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(FileNames, IsWinFileNameRefusesReservedCharacters) {
  // An empty name, ':' and '\' are accepted here, as are UTF-8 bytes such as the two of é.
  for (const std::string& ok : {std::string(""), std::string("/data/survey.dd"), std::string("a b:c\\d.e"),
                                std::string("R\xC3\xA9gion.dcf")})
    EXPECT_NE(IsWinFileName(ok), 0) << ok;
  // The length 5 keeps the embedded NUL and the 'x' after it. Without it the string would stop at
  // "nul", which is accepted.
  for (const std::string& bad : {std::string("a<b"), std::string("a>b"), std::string("a\"b"), std::string("a|b"),
                                 std::string("what?"), std::string("*.dd"), std::string("tab\there"),
                                 std::string("line\nbreak"), std::string("nul\0x", 5), std::string("del\x7F")})
    EXPECT_EQ(IsWinFileName(bad), 0) << bad;
}

TEST(FileNames, FullFileNameFoldsDotsAgainstTheCurrentDirectory) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  // The base is read after the change, so the expected names use the same spelling of the folder
  // that the function sees.
  const std::string base = fs::current_path().string();
  // A trailing slash is dropped, ".." above the root stays at "/", and an empty name stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"survey", base + "/survey"},
      {"./a/../b.dd", base + "/b.dd"},
      {"sub/", base + "/sub"},
      {"/x/./y/../z.dcf", "/x/z.dcf"},
      {"/../..", "/"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& [name, full] : cases) EXPECT_EQ(VornGetFullFileName(name), full) << name;
}

TEST(FileNames, GetFileExtensionLooksOnlyAtTheFileNamePart) {
  // Only the part after the last '/' counts: "/a.b/survey" has no extension. A comma list stays
  // whole, and a trailing dot gives an empty extension.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"survey.dd", "dd"}, {"/a.b/survey", ""}, {"/a/survey.dic,wst", "dic,wst"},
      {"x.tar.gz", "gz"},  {"/data/.ddw", "ddw"}, {"name.", ""}, {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(GetFileExtension(path), ext) << path;
}

TEST(FileNames, InputMustBeAnExistingRegularFile) {
  TempDir dir;
  Touch(dir.file("in.dd"));
  RecordingHost host;

  EXPECT_EQ(IsVornFileNameOK(host, 1, dir.file("in.dd"), "dd", 0), 1);
  EXPECT_TRUE(host.messages.empty());

  const std::string missing = dir.file("missing.dd");
  // A missing name whose extension holds commas gets a hint naming each listed extension.
  const std::string listed = dir.file("survey.dic,wst");
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {missing, "File " + missing + " does not exist."},
      {dir.path().string(), dir.path().string() + " is a folder, not a file."},
#ifndef _WIN32  // a device in the file system
      {"/dev/null", "/dev/null is not a regular file."},
#endif
      {listed, "File " + listed + " does not exist.\n\nGive the name with one of the extensions dic, wst."},
      {"", "No file name given."},
      {"in?.dd", "in?.dd\n\nThis path name contains invalid characters."},
  };
  // Clearing before each call makes texts() hold only that call's message. Each refusal must
  // return 0 and give exactly one message.
  for (const auto& [name, message] : refusals) {
    host.messages.clear();
    EXPECT_EQ(IsVornFileNameOK(host, 1, name, "dd", 0), 0) << name;
    ASSERT_EQ(host.texts(), std::vector<std::string>{message});
  }
}

TEST(FileNames, OutputFolderMustExistAndTheNameMustNotBeAFolder) {
  TempDir dir;
  RecordingHost host;

  // With a 1 in the last argument, a file that does not exist yet is still accepted without a
  // question.
  EXPECT_EQ(IsVornFileNameOK(host, 0, dir.file("new.dcf"), "dcf", 1), 1);
  EXPECT_TRUE(host.messages.empty()) << "a new file needs no question";

  const std::string nowhere = dir.file("nowhere");
  EXPECT_EQ(IsVornFileNameOK(host, 0, nowhere + "/out.dcf", "dcf", 1), 0);
  EXPECT_EQ(host.texts(), std::vector<std::string>{"Folder " + nowhere + " does not exist."});

  fs::create_directory(dir.file("sub"));
  host.messages.clear();
  EXPECT_EQ(IsVornFileNameOK(host, 0, dir.file("sub"), "dcf", 0), 0);
  EXPECT_EQ(host.texts(), std::vector<std::string>{dir.file("sub") + " is a folder, not a file."});

  {  // a relative name is checked in the current directory
    ScopedCurrentDir cwd(dir.path());
    host.messages.clear();
    EXPECT_EQ(IsVornFileNameOK(host, 0, "rel.dcf", "dcf", 1), 1);
    EXPECT_TRUE(host.messages.empty());
  }
}

#ifndef _WIN32  // POSIX folder modes; on Windows a folder's read-only mark does not refuse new files
TEST(FileNames, ReadOnlyOutputFolderIsRefused) {
  // The process is skipped when it runs as root, because root ignores the 0555 mode and the
  // refusal would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  fs::create_directory(dir.file("ro"));
  // Mode 0555 takes away write permission on the folder but still lets it be searched.
  chmod(dir.file("ro").c_str(), 0555);
  RecordingHost host;
  EXPECT_EQ(IsVornFileNameOK(host, 0, dir.file("ro") + "/out.dcf", "dcf", 0), 0);
  EXPECT_EQ(host.texts(), std::vector<std::string>{"Folder " + dir.file("ro") + " is not writable."});
  // The EXPECTs do not stop the test, so this line always runs and gives the folder back its write
  // permission.
  chmod(dir.file("ro").c_str(), 0755);
}
#endif

TEST(FileNames, ExistingOutputIsReplacedOnlyWhenTheUserAgrees) {
  TempDir dir;
  const std::string out = dir.file("out.dcf");
  Touch(out);
  const std::string question = out + "\n\nThis file already exists.\nDo you want to replace it?";
  RecordingHost host;

  // One answer is taken per question. IDNO makes the call return 0 and IDYES makes it return 1,
  // and both questions have the same text and style.
  host.answers = {IDNO};
  EXPECT_EQ(IsVornFileNameOK(host, 0, out, "dcf", 1), 0);
  host.answers = {IDYES};
  EXPECT_EQ(IsVornFileNameOK(host, 0, out, "dcf", 1), 1);
  ASSERT_EQ(host.messages.size(), 2u);
  for (const auto& m : host.messages) {
    EXPECT_EQ(m.text, question);
    EXPECT_EQ(m.style, MB_YESNO | MB_ICONQUESTION);
  }

  host.messages.clear();
  EXPECT_EQ(IsVornFileNameOK(host, 0, out, "dcf", 0), 1) << "check 0 asks nothing";
  EXPECT_TRUE(host.messages.empty());
}

#ifndef _WIN32  // devices, inodes and symbolic links are Linux's; Windows compares the volume and file index
// One file is one file whatever leads to it: its name, another way to write the name, a
// symbolic link or a hard link. A missing file is no file at all.
TEST(FileNames, SameFileIsTheSameDeviceAndInode) {
  TempDir dir;
  const std::string file = dir.file("survey.ddw");
  Touch(file);
  Touch(dir.file("other.ddw"));
  fs::create_symlink(file, dir.file("link.dcf"));
  fs::create_hard_link(file, dir.file("hard.dcf"));
  fs::create_directory(dir.file("sub"));
  // Each case is checked in both argument orders. The empty name and the missing name never match.
  const std::pair<std::string, bool> cases[] = {
      {file, true},
      {dir.file("sub/../survey.ddw"), true},
      {dir.file("link.dcf"), true},
      {dir.file("hard.dcf"), true},
      {dir.file("other.ddw"), false},
      {dir.file("missing.dcf"), false},
      {"", false},
  };
  for (const auto& [name, same] : cases) {
    EXPECT_EQ(IsSameFile(name, file) != 0, same) << name;
    EXPECT_EQ(IsSameFile(file, name) != 0, same) << name;
  }
  // A missing file is not the same as itself, because there is no file to compare.
  EXPECT_EQ(IsSameFile(dir.file("missing.dcf"), dir.file("missing.dcf")), 0);

  RecordingHost host;
  // The symbolic link leads to the input, so the output is refused with one OK/exclamation
  // message. A different file passes and shows no message.
  EXPECT_EQ(IsOutputApartFromInput(host, dir.file("other.ddw"), file), 1);
  EXPECT_EQ(IsOutputApartFromInput(host, dir.file("link.dcf"), file), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            dir.file("link.dcf") + "\n\nThis file is the input of the conversion.\nIt cannot be replaced by the output.");
  EXPECT_EQ(host.messages[0].style, MB_OK | MB_ICONEXCLAMATION);
}
#endif

// Asked about only when it exists, with the question of an existing output.
TEST(FileNames, MayReplaceFileAsksOnlyAboutAnExistingFile) {
  TempDir dir;
  RecordingHost host;
  EXPECT_EQ(MayReplaceFile(host, dir.file("new.dcf")), 1);
  EXPECT_TRUE(host.messages.empty());
  Touch(dir.file("old.dcf"));
  // The answers are taken in order: the first call gets IDNO and returns 0, and the second gets
  // IDYES and returns 1.
  host.answers = {IDNO, IDYES};
  EXPECT_EQ(MayReplaceFile(host, dir.file("old.dcf")), 0);
  EXPECT_EQ(MayReplaceFile(host, dir.file("old.dcf")), 1);
  EXPECT_EQ(host.texts(), std::vector<std::string>(2, dir.file("old.dcf") + "\n\nThis file already exists.\n"
                                                                           "Do you want to replace it?"));
}

// The existing file and the check value 1 lead to the replace question, and with no answer the
// file must be kept.
TEST(FileNames, WithNobodyToAskAnExistingOutputIsKept) {
  TempDir dir;
  Touch(dir.file("out.dcf"));
  CSilentReporter nobody;
  EXPECT_EQ(IsVornFileNameOK(nobody, 0, dir.file("out.dcf"), "dcf", 1), 0);  // the silent reporter answers No
}

}  // namespace
