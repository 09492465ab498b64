// The data command end to end: the value rules, the tables and their columns, the lines it
// refuses, its questions and its failures. What PSPP and R read of its SPSS and Stata files
// is tested in tests/data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "Files.h"
#include "SampleDictionaries.h"
#include "libs/dict/DataDict.h"
#include "VeskSamples.h"

namespace {

struct DataFixture {
  TempDir dir;
  std::string dict = dir.file("hhs.dcf");
  std::string data = dir.file("hhs.dat");
  std::string out = dir.file("out");
  DataFixture() { EXPECT_TRUE(samples::TwoLevelSurvey().Save(dict)); }
  ProcessResult Data(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"data"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {dict, data, "-d", out});
    return Cli(dir, args);
  }
};

TEST(CliData, ReadsEveryValueRuleIntoCsv) {
  DataFixture f;
  WriteFile(f.data,
            //         HH ROOMS RENT  AREA  NAME    ASSET DATE
            std::string("1001 3001250 12.5M\x81ller  12120011231\n") +  // CP850 u-umlaut
                "100299     0  1.0Ann     3  19990101trailing text not read\r\n"
                "1003     12x\n"  // short: blank beyond its end; 12x is not a number
                "100398-00050 -3.5Bo\"b,   \n"
                "1004  \n"
                "20040142\n"
                "2004  \n"
                "9xyz\n");
  ProcessResult r = f.Data();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Line 8 of " + f.data + ": record type \"9\" belongs to no record; the line is left out.\n");
  EXPECT_EQ(r.out.substr(0, r.out.find("; 0.")),
            "wrote 2 tables into " + f.out + ": HOUSE 5, PERSON 2 records; 27 values marked missing; 1 line refused");
  EXPECT_EQ(ReadTextFile(f.dir.file("out/HOUSE.csv")),
            "line,HH,ROOMS,RENT,AREA,NAME,ASSET_1,ASSET_2,ASSET_3,DATE,YEAR\r\n"
            "1,1,3,12.50,12.5,M\xC3\xBCller,1,2,1,20011231,2001\r\n"
            "2,2,MISSING,0.00,1.0,Ann,3,,,19990101,1999\r\n"
            "3,3,NOTAPPL,DEFAULT,,,,,,,\r\n"
            "4,3,NOTAPPL,-0.50,-3.5,\"Bo\"\"b,\",,,,,\r\n"
            "5,4,NOTAPPL,,,,,,,,\r\n");
  // A person carries the ids of its level and of the level above.
  EXPECT_EQ(ReadTextFile(f.dir.file("out/PERSON.csv")), "line,HH,PNUM,AGE\r\n6,4,1,42\r\n7,4,,\r\n");
}

// A CSV file's rows, each a map of its header's names to its cells (no cell holds a comma).
using Row = std::map<std::string, std::string>;
std::vector<Row> CsvTable(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) lines.back().push_back(cell);
    if (!line.empty() && line.back() == ',') lines.back().emplace_back();
  }
  std::vector<Row> rows;
  for (size_t r = 1; r < lines.size(); ++r) {
    Row row;
    for (size_t c = 0; c < lines[0].size() && c < lines[r].size(); ++c) row[lines[0][c]] = lines[r][c];
    rows.push_back(row);
  }
  return rows;
}

// Every row of child joins, on keys, exactly one row of parent, and that row is the one of
// its case: the last line of parent before the child's line.
void ExpectJoins(const std::vector<Row>& child, const std::vector<Row>& parent, const std::vector<std::string>& keys) {
  ASSERT_FALSE(child.empty());
  for (const Row& row : child) {
    SCOPED_TRACE("line " + row.at("line"));
    const Row* match = nullptr;
    int matches = 0;
    for (const Row& candidate : parent) {
      bool same = true;
      for (const std::string& key : keys) same = same && candidate.at(key) == row.at(key);
      if (same) {
        match = &candidate;
        ++matches;
      }
    }
    ASSERT_EQ(matches, 1);
    const Row* owner = nullptr;
    for (const Row& candidate : parent) {
      if (std::stol(candidate.at("line")) < std::stol(row.at("line"))) owner = &candidate;
    }
    EXPECT_EQ(match, owner);
  }
}

TEST(CliData, AVeskDictionaryGivesEachTableTheIdentificationOfItsCase) {
  TempDir dir;
  // Three levels: a household (columns 1-2), a person in it (3), a trip of the person (4),
  // the record type in column 5. Both sections of level 1 repeat the household number; no
  // variable covers the trip's column. The sections stand out of level order.
  vesktest::HeaderSpec header;
  header.levelIdStart[0] = 1, header.levelIdLen[0] = 2;
  header.levelIdStart[1] = 3, header.levelIdLen[1] = 1;
  header.levelIdStart[2] = 4, header.levelIdLen[2] = 1;
  header.recTypeStart = 5;
  vesktest::VeskBuilder three;
  three.Header(header);
  three.Section({.name = "HOUSE", .code = "1", .labels = {"Dwelling"}});
  three.Variable({.name = "HHID", .start = 1, .len = 2, .labels = {"Household number"}});
  three.Variable({.name = "ROOMS", .start = 6, .len = 1});
  three.Section({.name = "PERSON", .level = '2', .code = "2", .labels = {"Propri\x82taire"}});
  three.Variable({.name = "PNO", .start = 3, .len = 1});
  three.Variable({.name = "AGE", .start = 6, .len = 2});
  three.Section({.name = "VISIT", .code = "4"});
  three.Variable({.name = "HHID", .start = 1, .len = 2, .labels = {"Household of the visit"}});
  three.Variable({.name = "DAY", .start = 6, .len = 2});
  three.Section({.name = "TRIP", .level = '3', .code = "3"});
  three.Variable({.name = "DEST", .type = 'A', .start = 6, .len = 3});
  const std::string dic = dir.file("three.dic"), data = dir.file("three.dat");
  ASSERT_TRUE(three.WriteTo(dic));
  WriteFile(data,
            "01  13\n"
            "01  412\n"
            "011 231\n"
            "01113Par\n"
            "01123Rom\n"
            "012 207\n"
            "01213Oslo\n"
            "02  15\n"
            "021 244\n"
            "02113Lim\n");
  ProcessResult r = Cli(dir, {"data", "--quiet", dic, data, "-d", dir.file("csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto csv = [&dir](const char* table) { return ReadTextFile(dir.file(std::string("csv/") + table + ".csv")); };
  EXPECT_EQ(csv("HOUSE"), "line,HHID,ROOMS\r\n1,1,3\r\n8,2,5\r\n");
  EXPECT_EQ(csv("VISIT"), "line,HHID,DAY\r\n2,1,12\r\n");
  EXPECT_EQ(csv("PERSON"), "line,HHID,PNO,AGE\r\n3,1,1,31\r\n6,1,2,7\r\n9,2,1,44\r\n");
  EXPECT_EQ(csv("TRIP"),
            "line,HHID,PNO,LEVEL3ID,DEST\r\n4,1,1,1,Par\r\n5,1,1,2,Rom\r\n7,1,2,1,Osl\r\n10,2,1,1,Lim\r\n");
  ExpectJoins(CsvTable(csv("PERSON")), CsvTable(csv("HOUSE")), {"HHID"});
  ExpectJoins(CsvTable(csv("TRIP")), CsvTable(csv("PERSON")), {"HHID", "PNO"});

  // The exports name the same columns; a repeated name takes the label of its first section's
  // variable, a record its label, or its name.
  r = Cli(dir, {"export", "--to", "ddi", dic});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* part :
       {"<recGrp ID=\"R_TRIP\" rectype=\"3\" rtypeloc=\"5\" rtypewidth=\"1\" rtypevtype=\"character\" recidvar=\"RECTYPE\" "
        "keyvar=\"V_HHID V_PNO V_LEVEL3ID\">\n          <labl>TRIP</labl>",
        "keyvar=\"V_HHID V_PNO\">\n          <labl>Propri\xC3\xA9taire</labl>",
        "<var ID=\"V_HHID\" name=\"HHID\" files=\"F1\" rectype=\"1 2 4 3\"",
        "<labl>Household number</labl>", "<labl>Level3 Identification</labl>"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(r.out.find("Household of the visit"), std::string::npos);
  r = Cli(dir, {"export", "--to", "r", dic});
  for (const char* column : {"num(\"HHID\", 1L, 2L, label = \"Household number\")", "num(\"PNO\", 3L, 1L",
                             "txt(\"LEVEL3ID\", 4L, 1L, label = \"Level3 Identification\")"}) {
    EXPECT_NE(r.out.find(column), std::string::npos) << column;
  }

  // vesk-data keeps to each section's own variables.
  r = Cli(dir, {"vesk-data", dic, data, "-d", dir.file("vesk")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadTextFile(dir.file("vesk/TRIP.csv")), "line,DEST\r\n4,Par\r\n5,Rom\r\n7,Osl\r\n10,Lim\r\n");
  EXPECT_EQ(ReadTextFile(dir.file("vesk/PERSON.csv")), "line,PNO,AGE\r\n3,1,31\r\n6,2,7\r\n9,1,44\r\n");
}

TEST(CliData, VeskIdentificationColumnsNoVariableCoversAreMadeUp) {
  struct Case {
    const char* what;
    vesktest::VeskBuilder dictionary;
    const char* file;
    std::string data;
    std::string parent, child;  // the CSV files expected
    std::vector<std::string> keys;  // the child's keys to its parent; none for two tables of one level
  };
  // Two levels: the household's span is columns 1-3, its variable covers 2-3 only.
  vesktest::HeaderSpec header;
  header.levelIdLen[0] = 3;
  header.levelIdStart[1] = 4, header.levelIdLen[1] = 1;
  header.recTypeStart = 5;
  vesktest::VeskBuilder two;
  two.Header(header);
  two.Section({.name = "HH", .code = "1"});
  two.Variable({.name = "HHID", .start = 2, .len = 2});
  two.Variable({.name = "SIZE", .start = 6, .len = 1});
  two.Section({.name = "MEMBER", .level = '2', .code = "2"});
  two.Variable({.name = "MNO", .start = 4, .len = 1});
  two.Variable({.name = "AGE", .start = 6, .len = 2});
  // A work dictionary: one level, its identification in column 1, codes AA and AB after it;
  // the variables start after the code.
  vesktest::VeskBuilder work;
  work.Section({.name = "A"});
  work.Variable({.name = "X", .start = 1, .len = 2});
  work.Section({.name = "B"});
  work.Variable({.name = "Y", .type = 'A', .start = 1, .len = 2});
  Case cases[] = {
      {"two levels", two, "two.dic", "A01 14\nA011230\nA0122 9\nB01 12\nB011251\n",
       "line,HHID,LEVEL1ID_1,SIZE\r\n1,1,A,4\r\n4,1,B,2\r\n",
       "line,HHID,LEVEL1ID_1,MNO,AGE\r\n2,1,A,1,30\r\n3,1,A,2,9\r\n5,1,B,1,51\r\n", {"HHID", "LEVEL1ID_1"}},
      {"a work dictionary", work, "W.WST", "1AA12\n1ABok\n2AA7\n2ABno\n", "line,LEVEL1ID,X\r\n1,1,12\r\n3,2,7\r\n",
       "line,LEVEL1ID,Y\r\n2,1,ok\r\n4,2,no\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(c.dictionary.WriteTo(dir.file(c.file)));
    WriteFile(dir.file("d.dat"), c.data);
    ProcessResult r = Cli(dir, {"data", "--quiet", dir.file(c.file), dir.file("d.dat"), "-d", dir.file("csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("csv"))) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadTextFile(files[0]), c.parent);
    EXPECT_EQ(ReadTextFile(files[1]), c.child);
    if (!c.keys.empty()) ExpectJoins(CsvTable(c.child), CsvTable(c.parent), c.keys);
  }
}

TEST(CliData, AnExistingTableIsReplacedOnlyWhenTheAnswerIsYes) {
  DataFixture f;
  WriteFile(f.data, "1001 3\n");
  std::filesystem::create_directories(f.out);
  WriteFile(f.dir.file("out/HOUSE.csv"), "old");
  ProcessResult r = f.Data();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("(answered no: standard input is not a terminal)"), std::string::npos) << r.err;
  EXPECT_EQ(ReadTextFile(f.dir.file("out/HOUSE.csv")), "old");
  r = f.Data({"--yes", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadTextFile(f.dir.file("out/HOUSE.csv")).substr(0, 8), "line,HH,");
}

TEST(CliData, ManyStrayLinesAreCountedAfterTheFirstHundred) {
  DataFixture f;
  std::string lines = "1001 3\n";
  for (int i = 0; i < 150; ++i) lines += "7\n";
  WriteFile(f.data, lines);
  ProcessResult r = f.Data({"--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Line 101 of " + f.data + ": record type \"7\""), std::string::npos);
  EXPECT_EQ(r.err.find("Line 102 of"), std::string::npos);
  EXPECT_NE(r.err.find("50 more lines of " + f.data + " whose record type belongs to no record were left out.\n"),
            std::string::npos);
  EXPECT_EQ(ReadTextFile(f.dir.file("out/HOUSE.csv")).substr(0, 8), "line,HH,");
}

TEST(CliData, FailuresAndUsageErrors) {
  DataFixture f;
  WriteFile(f.data, "1001 3\n");
  WriteFile(f.dir.file("forms.fmf"), "Travo 4.0\n[FormFile]\n");
  WriteFile(f.dir.file("text.dcf"), "just some text\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the first line of stderr
  } cases[] = {
      {{"data", f.dict, f.data}, 2, "travo-convert-cli: data needs a DICT, a DATA file and -d DIR"},
      {{"data", "--to", "xls", f.dict, f.data, "-d", f.out}, 2,
       "travo-convert-cli: unknown output format 'xls' (csv, sav or dta)"},
      {{"data", "--oem-codepage", "NOPE-1", f.dict, f.data, "-d", f.out}, 2,
       "travo-convert-cli: unknown code page 'NOPE-1'"},
      {{"data", f.dir.file("none.dcf"), f.data, "-d", f.out}, 1,
       "travo-convert-cli: " + f.dir.file("none.dcf") + ": cannot be read (no such file, or not a regular file)"},
      {{"data", f.dir.file("forms.fmf"), f.data, "-d", f.out}, 1,
       "travo-convert-cli: " + f.dir.file("forms.fmf") + ": a Travo forms file, not a dictionary"},
      {{"data", f.dir.file("text.dcf"), f.data, "-d", f.out}, 1,
       "travo-convert-cli: " + f.dir.file("text.dcf") +
           ": not a dictionary this tool knows (ORVA 3.1, ORVA 4.1, VESK or Travo)"},
      {{"data", f.dict, f.dir.file("none.dat"), "-d", f.out}, 1,
       "Cannot read " + f.dir.file("none.dat") + ": No such file or directory."},
      {{"data", f.dict, f.data, "-d", f.dict}, 1, "Cannot write into " + f.dict + ": it is not a folder."},
  };
  for (const Case& c : cases) {
    ProcessResult r = Cli(f.dir, c.args);
    SCOPED_TRACE(Joined(c.args));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(f.out));
}

}  // namespace
