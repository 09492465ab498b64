// The platform layer on the system the tests run on: binary files, the atomic replace, file
// identity, code pages and names with non-ASCII letters. No system header: what the tests
// see is what the program sees.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "libs/platform/Platform.h"
#include "libs/util/CodePage.h"
#include "libs/util/FileNames.h"
#include "libs/util/SafeFile.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// A fresh folder whose name has a space and non-ASCII letters, gone afterwards.
class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = platform::Utf8Of(fs::temp_directory_path()) + "/travo Ärger ü " + std::to_string(tick);
    fs::create_directories(platform::PathOf(folder_));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(platform::PathOf(folder_), ec);
  }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  // The names in the folder, as UTF-8.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform::PathOf(folder_)))
      names.push_back(platform::Utf8Of(entry.path().filename()));
    return names;
  }
  std::string ReadAll(const std::string& path) const {
    std::string content, error;
    EXPECT_TRUE(ReadWholeFile(path, content, &error)) << error;
    return content;
  }

  std::string folder_;
};

TEST_F(PlatformFiles, BytesGoThroughAsTheyAre) {
  // A text-mode file would make "\n" two bytes and stop reading at 0x1A.
  const std::string bytes("x\ny\n\x1A z\r\n\0end", 14);
  const std::string path = File("binär.dat");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;
  EXPECT_EQ(platform::InfoOf(path).size, bytes.size());
  EXPECT_EQ(ReadAll(path), bytes);

  const platform::Handle file = platform::Open(path, platform::OpenMode::Read);
  ASSERT_NE(file, platform::kNoHandle);
  char buffer[32] = {};
  EXPECT_EQ(platform::ReadAt(file, buffer, 6, 4), 6);
  EXPECT_EQ(std::string(buffer, 6), bytes.substr(4, 6));
  EXPECT_EQ(platform::Read(file, buffer, sizeof buffer), static_cast<long long>(bytes.size()));
  EXPECT_EQ(std::string(buffer, bytes.size()), bytes);
  EXPECT_EQ(platform::Read(file, buffer, sizeof buffer), 0);
  EXPECT_EQ(platform::InfoOf(file).type, platform::FileType::Regular);
  EXPECT_TRUE(platform::Close(file));
}

TEST_F(PlatformFiles, AHandleSeeksTruncatesAndAppends) {
  const std::string path = File("log.txt");
  platform::Handle log = platform::Open(path, platform::OpenMode::Append);
  ASSERT_NE(log, platform::kNoHandle);
  ASSERT_TRUE(platform::WriteAll(log, "one\n", 4));
  ASSERT_TRUE(platform::Close(log));
  log = platform::Open(path, platform::OpenMode::Append);
  ASSERT_TRUE(platform::WriteAll(log, "two\n", 4));
  ASSERT_TRUE(platform::Close(log));
  EXPECT_EQ(ReadAll(path), "one\ntwo\n");

  const platform::Handle file = platform::Open(path, platform::OpenMode::ReadWrite);
  ASSERT_NE(file, platform::kNoHandle);
  EXPECT_EQ(platform::Seek(file, 0, platform::SeekFrom::End), 8);
  EXPECT_TRUE(platform::Truncate(file, 4));
  EXPECT_EQ(platform::Seek(file, -1, platform::SeekFrom::Current), 7);
  EXPECT_EQ(platform::Seek(file, 2, platform::SeekFrom::Start), 2);
  EXPECT_TRUE(platform::WriteAll(file, "E", 1));
  EXPECT_TRUE(platform::Close(file));
  EXPECT_EQ(ReadAll(path), "onE\n");
}

TEST_F(PlatformFiles, NamesWithNonAsciiLettersWork) {
  const std::string path = File("Ärger über Öl.dcf");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "[Dictionary]\n", &error)) << error;
  EXPECT_EQ(Names(), std::vector<std::string>{"Ärger über Öl.dcf"});
  EXPECT_EQ(platform::InfoOf(path).type, platform::FileType::Regular);
  EXPECT_EQ(ReadAll(path), "[Dictionary]\n");
  EXPECT_TRUE(fs::is_regular_file(platform::PathOf(path)));
  EXPECT_EQ(FileNamePart(path), "Ärger über Öl.dcf");
  EXPECT_EQ(platform::Utf8Of(platform::PathOf(path).filename()), "Ärger über Öl.dcf");
}

TEST_F(PlatformFiles, FileIdentityFollowsTheFileNotTheName) {
  const std::string a = File("a.dcf"), b = File("b.dcf");
  ASSERT_TRUE(WriteFileAtomically(a, "same"));
  ASSERT_TRUE(WriteFileAtomically(b, "same"));
  const std::string other = folder_ + "/./sub/../a.dcf";
  fs::create_directories(platform::PathOf(File("sub")));
  ASSERT_TRUE(platform::IdOf(a));
  EXPECT_EQ(platform::IdOf(a), platform::IdOf(other));
  EXPECT_NE(platform::IdOf(a), platform::IdOf(b));
  EXPECT_TRUE(IsSameFile(a, other));
  EXPECT_FALSE(IsSameFile(a, b));
  EXPECT_FALSE(platform::IdOf(File("missing.dcf")));
  std::error_code ec;
  fs::create_hard_link(platform::PathOf(a), platform::PathOf(File("link.dcf")), ec);
  if (!ec) {
    EXPECT_TRUE(IsSameFile(a, File("link.dcf")));
  }
  // Replaced whole, a file is another one.
  const auto before = platform::IdOf(b);
  ASSERT_TRUE(WriteFileAtomically(b, "new"));
  EXPECT_NE(platform::IdOf(b), before);
}

TEST_F(PlatformFiles, AFailedReplaceKeepsNothingOfItsOwn) {
  // The target turns into a folder with a file in it before the writer is done: the
  // replace fails, says which file, and leaves neither a temporary file nor a half file.
  const std::string path = File("out.csv");
  CAtomicFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path, &error)) << error;
  ASSERT_TRUE(writer.Write("a,b\n1,2\n"));
  fs::create_directories(platform::PathOf(File("out.csv/inner")));
  EXPECT_FALSE(writer.Commit(&error));
  EXPECT_EQ(error.rfind("Cannot write " + path + ": ", 0), 0u) << error;
  EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(platform::InfoOf(path).type, platform::FileType::Folder);
}

TEST_F(PlatformFiles, AbandonedWritesKeepThePreviousFile) {
  const std::string path = File("keep.dcf");
  ASSERT_TRUE(WriteFileAtomically(path, "previous"));
  {
    CAtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Write("half of the new");
  }
  EXPECT_EQ(ReadAll(path), "previous");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.dcf"});
}

#ifdef _WIN32
TEST_F(PlatformFiles, AnOutputHeldByAnotherProgramIsKeptAndNamed) {
  // A spreadsheet showing a CSV holds it without delete sharing; as a reader that refuses
  // writers does.
  const std::string path = File("held.csv");
  ASSERT_TRUE(WriteFileAtomically(path, "previous"));
  const platform::Handle held = platform::Open(path, platform::OpenMode::ReadDenyWrite);
  ASSERT_NE(held, platform::kNoHandle);
  EXPECT_TRUE(platform::IsInUseByOther(path));
  // Other readers share it; a writer is refused.
  const platform::Handle reader = platform::Open(path, platform::OpenMode::ReadDenyWrite);
  EXPECT_NE(reader, platform::kNoHandle);
  platform::Close(reader);
  EXPECT_EQ(platform::Open(path, platform::OpenMode::ReadWrite), platform::kNoHandle);
  EXPECT_EQ(errno, EBUSY);
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, "new", &error));
  EXPECT_EQ(error, "Cannot write " + path + ": the file is open in another program.");
  platform::Close(held);
  EXPECT_EQ(ReadAll(path), "previous");
  EXPECT_EQ(Names(), std::vector<std::string>{"held.csv"});
  EXPECT_FALSE(platform::IsInUseByOther(path));
}
#endif

// Bytes of an old file's text and the UTF-8 they are, in code pages named as
// --oem-codepage takes them.
struct CodePageCase {
  const char* page;
  std::string oem;
  std::string host;
};

// Shown by its name (gtest would print the raw bytes of the strings otherwise).
void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.page; }

class CodePages : public ::testing::TestWithParam<CodePageCase> {
 protected:
  void TearDown() override { SetOemCodePage("CP850"); }
};

TEST_P(CodePages, SameBytesGiveTheSameTextBothWays) {
  const CodePageCase& c = GetParam();
  ASSERT_TRUE(SetOemCodePage(c.page)) << c.page;
  EXPECT_EQ(OemToHost(c.oem), c.host);
  EXPECT_EQ(HostToOem(c.host), c.oem);
  std::string decoded;
  OemTextDecoder().ToHost(c.oem, decoded);
  EXPECT_EQ(decoded, c.host);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePages,
    ::testing::Values(CodePageCase{"CP850", "\x80\x81\x82\xA0\xE1\x9D\xB5 \xD5\xF4", "ÇüéáßØÁ ı¶"},
                      CodePageCase{"850", "\x8E\x99\x9A", "ÄÖÜ"},
                      CodePageCase{"IBM850", "\x8E\x99\x9A", "ÄÖÜ"},
                      CodePageCase{"CP437", "\x80\x9B\xE0\xEB", "Ç¢αδ"},
                      CodePageCase{"CP1252", "\x80\xE4\xDF\x9C", "€äßœ"},
                      CodePageCase{"WINDOWS-1252", "\x85\x96", "…–"},
                      CodePageCase{"ISO-8859-1", "\xC4\xE9\xFF", "Äéÿ"},
                      CodePageCase{"ISO-8859-15", "\xA4\xBD", "€œ"},
                      CodePageCase{"UTF-8", "Ärger", "Ärger"}),
    [](const auto& info) {
      std::string name = info.param.page;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

TEST(CodePage, WhatCannotBeReadOrWrittenIsOneQuestionMarkEach) {
  SetOemCodePage("CP850");
  // No mapping in CP850: U+0100, U+20AC; a byte that is no UTF-8.
  EXPECT_EQ(HostToOem("aĀb€c\xFF" "d"), "a?b?c?d");
  EXPECT_FALSE(SetOemCodePage("NO-SUCH-CODEPAGE"));
  EXPECT_EQ(OemCodePage(), "CP850");
  // Every byte of CP850 is a character, and goes back to itself.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(HostToOem(OemToHost(all)), all);
}

TEST(FileNameRules, EachSystemRefusesItsOwn) {
  struct Case {
    const char* name;
    bool onLinux;
    bool onWindows;
  };
  const Case cases[] = {
      {"survey.dcf", true, true},     {"Ärger/über.dcf", true, true},  {"a<b.dcf", false, false},
      {"what?.dcf", false, false},    {"CON", true, false},            {"nul.txt", true, false},
      {"data/COM1.dcf", true, false}, {"lpt9", true, false},           {"COM10.dcf", true, true},
      {"CONSOLE.dcf", true, true},    {"data:b.dcf", true, false},     {"C:\\data\\x.dcf", true, true},
      {"C:\\data\\x:y.dcf", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWinFileName(c.name) != 0, kWindows ? c.onWindows : c.onLinux) << c.name;
}

TEST(FileNameRules, SeparatorsOfTheSystem) {
  // A file in a folder is joined as the folder is written, so the same arguments give the
  // same text on both systems.
  EXPECT_EQ(platform::JoinPath("out", "a.csv"), "out/a.csv");
  EXPECT_EQ(platform::JoinPath("out/", "a.csv"), "out/a.csv");
  EXPECT_EQ(platform::JoinPath("", "a.csv"), "a.csv");
  EXPECT_EQ(platform::JoinPath("C:\\data", "a.csv"), kWindows ? "C:\\data\\a.csv" : "C:\\data/a.csv");
  EXPECT_EQ(platform::JoinPath("C:", "a.csv"), kWindows ? "C:a.csv" : "C:/a.csv");
  EXPECT_EQ(FileNamePart("a/b.dcf"), "b.dcf");
  EXPECT_EQ(FileNamePart("a\\b.dcf"), kWindows ? "b.dcf" : "a\\b.dcf");
  EXPECT_EQ(GetFileExtension("x.y\\b"), kWindows ? "" : "y\\b");
  EXPECT_EQ(PathWithoutExtension("x.d\\survey"), kWindows ? "x.d\\survey" : "x");
}

}  // namespace
