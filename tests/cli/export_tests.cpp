// The export command end to end: where its output goes, the data file and code page it
// names, its questions, its notes and its failures. What PSPP, R and the DDI schema make of
// each output is tested in tests/export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "Files.h"
#include "SampleDictionaries.h"
#include "VeskBuilder.h"

namespace {

struct ExportFixture {
  TempDir dir;
  std::string dict = dir.file("hhs.dcf");
  ExportFixture() { EXPECT_TRUE(samples::TwoLevelSurvey().Save(dict)); }
  ProcessResult Export(const std::string& format, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"export", "--to", format};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dict);
    return Cli(dir, args);
  }
};

const char* const kFormats[] = {"ddi", "spss", "r"};

TEST(CliExport, EachOutputNamesItsDataFileAndCodePage) {
  ExportFixture f;
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    ProcessResult r = f.Export(format);
    ASSERT_EQ(r.status, 0) << r.err;
    // By default the data file is the dictionary's with ".dat"; the code page is CP850.
    EXPECT_NE(r.out.find("hhs.dat"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CP850"), std::string::npos) << r.out;
    r = f.Export(format, {"--data", "other data.txt", "--oem-codepage", "CP1252"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("other data.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CP1252"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("hhs.dat"), std::string::npos) << r.out;
  }
}

TEST(CliExport, AFileIsWrittenWholeAndReplacedOnlyWhenTheAnswerIsYes) {
  ExportFixture f;
  const std::string out = f.dir.file("hhs.xml");
  const std::string shown = f.Export("ddi").out;
  ProcessResult r = f.Export("ddi", {"-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadTextFile(out), shown);

  WriteFile(out, "old");
  r = f.Export("ddi", {"-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("(answered no: standard input is not a terminal)"), std::string::npos) << r.err;
  EXPECT_EQ(ReadTextFile(out), "old");
  r = f.Export("ddi", {"--yes", "-o", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadTextFile(out), shown);

  // A folder is no file to write: said, and nothing is left beside it.
  r = f.Export("spss", {"-o", f.dir.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(f.dir.path().string()), std::string::npos) << r.err;
}

TEST(CliExport, AVeskTransformationIsNamedAsNotCarried) {
  TempDir dir;
  const std::string dic = dir.file("Z.WST");
  vesktest::VeskBuilder work;
  work.Section({.name = "A"});
  work.Variable({.name = "COUNT", .start = 1, .len = 3, .zeroFill = true});
  ASSERT_TRUE(work.WriteTo(dic));
  for (const char* format : kFormats) {
    ProcessResult r = Cli(dir, {"export", "--to", format, dic});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "COUNT: zero fill reads a blank field as 0; a reader of the data file by its columns gets the field as "
              "it stands\n");
  }
}

// A dictionary may place an item anywhere an int reaches; its columns are counted past it.
TEST(CliExport, AnItemAtTheFarthestColumnsIsPlacedWhereItStands) {
  TempDir dir;
  const std::string dict = dir.file("far.dcf");
  CDataDict survey = samples::TwoLevelSurvey();
  CDictItem& asset = *survey.GetLevel(0)->GetRecord(0)->GetItem(4);
  ASSERT_EQ(asset.GetName(), "ASSET");
  asset.SetStart(2147483000);
  asset.SetLen(1000);  // three occurrences: the last one ends at 2147485999
  ASSERT_TRUE(survey.Save(dict));
  const std::pair<const char*, const char*> lastOccurrence[] = {
      {"ddi", "StartPos=\"2147485000\" EndPos=\"2147485999\""},
      {"spss", "2147485960-2147485999"},  // SPSS reads a number at its last 40 columns
      {"r", "2147485000L, 1000L"},
  };
  for (const auto& [format, placed] : lastOccurrence) {
    ProcessResult r = Cli(dir, {"export", "--to", format, dict});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(placed), std::string::npos) << format;
  }
}

TEST(CliExport, FailuresAndUsageErrors) {
  ExportFixture f;
  WriteFile(f.dir.file("forms.fmf"), "Travo 4.0\n[FormFile]\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the first line of stderr
  } cases[] = {
      {{"export", f.dict}, 2, "travo-convert-cli: export needs --to ddi|spss|r and a DICT"},
      {{"export", "--to", "ddi"}, 2, "travo-convert-cli: export needs --to ddi|spss|r and a DICT"},
      {{"export", "--to", "sas", f.dict}, 2, "travo-convert-cli: unknown export format 'sas' (ddi, spss or r)"},
      {{"export", "--to", "r", f.dict, "-o", "a", "-o", "b"}, 2, "travo-convert-cli: -o is given twice"},
      {{"export", "--to", "r", "--oem-codepage", "NOPE-1", f.dict}, 2, "travo-convert-cli: unknown code page 'NOPE-1'"},
      {{"export", "--to", "r", f.dir.file("none.dcf")}, 1,
       "travo-convert-cli: " + f.dir.file("none.dcf") + ": cannot be read (no such file, or not a regular file)"},
      {{"export", "--to", "spss", f.dir.file("forms.fmf")}, 1,
       "travo-convert-cli: " + f.dir.file("forms.fmf") + ": a Travo forms file, not a dictionary"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Cli(f.dir, c.args);
    SCOPED_TRACE(Joined(c.args));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
