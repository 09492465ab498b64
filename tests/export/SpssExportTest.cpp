// The SPSS syntax export, run by GNU PSPP: over each example's data the syntax saves one .sav
// per record type, and R's haven finds each the same as the .sav `data --to sav` writes
// (tests/export/compare_sav.R): names, formats, labels, value labels, missing values and
// every value. A small dictionary of awkward labels and names is run the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DataExamples.h"
#include "libs/data/SavRules.h"

namespace {

using namespace dataexamples;

namespace fs = std::filesystem;

// The items that the notes say cannot be read by their columns alone, comma-separated.
std::string ItemsNotReadAlone(const std::string& notes) {
  std::string items;
  std::istringstream lines(notes);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("a reader of the data file by its columns gets the field as it stands") != std::string::npos)
      items += (items.empty() ? "" : ",") + line.substr(0, line.find(':'));
  }
  return items;
}

// Exports the syntax for dictionary over a copy of data in dir/syntax, runs it in PSPP (which
// saves its .sav files there), writes data's .sav files into dir/data, and gives what R finds
// different between each pair (empty when they agree) and the export's notes in notes.
std::string ExportRunAndCompare(const TempDir& dir, const std::string& dictionary, const std::string& data,
                                std::string& notes) {
  fs::create_directories(dir.file("syntax"));
  const std::string copy = dir.file("syntax/data.dat"), syntax = dir.file("read.sps");
  fs::copy_file(data, copy, fs::copy_options::overwrite_existing);
  ProcessResult r = Cli(dir, {"export", "--to", "spss", "--data", copy, dictionary, "-o", syntax});
  EXPECT_EQ(r.status, 0) << r.err;
  notes = r.err;
  ProcessResult pspp = RunProcess("/usr/bin/pspp", {"-o", dir.file("pspp.txt"), syntax}, dir.path().string());
  EXPECT_EQ(pspp.status, 0) << pspp.out << pspp.err;
  const std::string listing = ReadTextFile(dir.file("pspp.txt"));
  EXPECT_EQ(listing.find("error"), std::string::npos) << listing << "\n" << ReadTextFile(syntax);
  r = Cli(dir, {"data", "--quiet", "--yes", "--to", "sav", dictionary, copy, "-d", dir.file("data")});
  EXPECT_EQ(r.status, 0) << r.err;

  std::vector<std::string> args = {"--vanilla", std::string(TRAVO_SOURCE_DIR) + "/tests/export/compare_sav.R",
                                   ItemsNotReadAlone(notes)};
  for (const auto& entry : fs::directory_iterator(dir.file("data"))) {
    const std::string saved = dir.file("syntax/" + entry.path().filename().string());
    EXPECT_TRUE(fs::exists(saved)) << saved;
    args.insert(args.end(), {entry.path().string(), saved});
  }
  EXPECT_GT(args.size(), 2u);
  ProcessResult compared = RunProcess("/usr/bin/Rscript", args, dir.path().string());
  EXPECT_EQ(compared.status, 0) << compared.err;
  return compared.out;
}

class SpssExportExample : public ::testing::TestWithParam<Example> {
 protected:
  TempDir dir_;
};

TEST_P(SpssExportExample, PsppSavesWhatDataWrites) {
  std::string dictionary, data, notes;
  ASSERT_NO_FATAL_FAILURE(PrepareExample(GetParam(), dir_, dictionary, data));
  EXPECT_EQ(ExportRunAndCompare(dir_, dictionary, data, notes), "");
}

INSTANTIATE_TEST_SUITE_P(EveryDictionaryFormat, SpssExportExample, ::testing::ValuesIn(EveryDictionaryFormat()),
                         ExampleName);

// Labels that must be quoted with care (quotes, apostrophes, a newline, a carriage return,
// CP850 characters, labels longer than .sav holds), names SPSS reserves or data takes, a text
// longer in UTF-8 than its field, a decimal comma; what the syntax cannot carry: a character
// CP850 lacks in the file label, more decimals than a field has columns.
TEST(SpssExportFixture, AwkwardLabelsAndNamesComeBackAsDataWritesThem) {
  TempDir dir;
  std::string longLabel;
  for (int i = 0; i < 140; ++i) longLabel += "\xC3\xA9";  // "é" 140 times: 280 bytes, cut to 256
  const CDictVSet codes = samples::ValueSet(
      "TO_VS1", "",
      {samples::Value("Don't know \"that\"", "1"), samples::Value(std::string(119, 'x') + "\xC3\xA9", "2"),
       samples::Value("Two\nlines\r", "3"), samples::MissingValue("Missing 'value'", "99")});
  const std::string pena = "Pe\xC3\xB1"
                           "a";  // "Peña": 5 bytes in UTF-8, 4 in CP850
  const CDictVSet names =
      samples::ValueSet("NAME_VS1", "", {samples::Value(pena + "'s", pena), samples::Value("It's Ann", "Ann")});
  CDataDict dict =
      samples::Survey({samples::Item("TO", "It's a \"quoted\" label\nwith a second line, n\xC3\xA9", 6, 2, codes),
                       samples::Item("line", longLabel, 8, 3),
                       samples::WithType(samples::Item("NAME", "Name", 11, 4, names), AlphaType),
                       samples::WithType(samples::Item("WITH", "With", 15, 4), NumericType, 1),
                       samples::WithType(samples::Item("TINY", "Tiny", 19, 2), NumericType, 3)},
                      20);
  dict.SetLabel("Survey \xE2\x82\xAC");  // "€": CP850 has none
  const std::string dictionary = dir.file("awkward.dcf"), data = dir.file("awkward.dat");
  ASSERT_TRUE(dict.Save(dictionary));
  WriteFile(data, std::string("210011 12xPe\xA4") + "a123412\n" + "2100299  5Ann  3,5\n" + "21003 3 -7Bo   -0.5\r\n" +
                      "21004\n");

  std::string notes;
  EXPECT_EQ(ExportRunAndCompare(dir, dictionary, data, notes),
            "PERSON.sav file label: Survey \xE2\x82\xAC / Survey ?\n"
            "PERSON.sav TINY row 1: 0.012 / 0.12\n");
  for (const char* note :
       {"TO: name TO is written as TO_", "line: name line is written as line_2", "WITH: name WITH is written as WITH_",
        "line: the label is cut to 256 bytes", "TO: 1 value label is cut to 120 bytes",
        "TINY: SPSS reads at most 2 decimals in this field; 3 are read as 2",
        "The file label has characters that CP850 lacks: the .sav the syntax saves (in CP850) has '?' for them"})
    EXPECT_NE(notes.find(note), std::string::npos) << note << " in\n" << notes;
}

// A dictionary of one record without record-type columns: every line is read, no SELECT IF.
// Its fields hold what SPSS's F format and data read differently.
TEST(SpssExportFixture, OneRecordWithoutRecordTypeReadsEveryLine) {
  TempDir dir;
  const std::string dictionary = dir.file("survey.ddw"), data = dir.file("survey.dat");
  WriteFile(dictionary,
            "[Dictionary]\nVersion=ORVA 4.1\nLabel=Survey\n[Record]\nName=PERSON\n"
            "[Item]\nName=AMOUNT\nStart=1\nLen=5\nDataType=Numeric\nDecimal=1\n");
  // Fields SPSS's F format reads as numbers and data as none (exponents, inner signs and
  // blanks), decimal commas, and an empty line.
  WriteFile(data, "12345\n   -5\n\n1E2\n 1d2 \n1+2\n1-2\n- 5\n1 2\n+12\n12,5\n-,5\n12.\n");
  std::string notes;
  EXPECT_EQ(ExportRunAndCompare(dir, dictionary, data, notes), "");
  EXPECT_EQ(ReadTextFile(dir.file("read.sps")).find("SELECT IF"), std::string::npos);
}

// The name rules that the .sav writer and the syntax share.
TEST(SavNames, AreValidUniqueAndNoReservedWords) {
  const struct {
    const char* name;
    const char* valid;
  } cases[] = {{"AGE", "AGE"}, {"ALL", "ALL_"},    {"with", "with_"},  {"#X", "V#X"},
               {"$X", "V$X"},  {"1ST", "V1ST"},    {"A B", "A_B"},     {"END.", "END_"},
               {"A.B", "A.B"}, {"line", "line_2"}, {"LINE", "LINE_3"}, {"age", "age_2"}};
  NameGiver giver(kSavNames);
  std::vector<std::string> notes;
  for (const auto& c : cases) EXPECT_EQ(giver.Give(c.name, notes), c.valid) << c.name;
  EXPECT_EQ(ValidName(std::string(70, 'A'), kSavNames), std::string(64, 'A'));
}

}  // namespace
