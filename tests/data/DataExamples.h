#pragma once
// The example dictionaries of every format with data files of their own, for the tests that
// read data through a dictionary (data, export), and what they share to read the outputs:
// CSV rows and the tables of PSPP's CSV output.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "Files.h"
#include "RecordingHost.h"
#include "SampleDictionaries.h"
#include "VeskBuilder.h"

namespace dataexamples {

inline const std::string kExamples = std::string(TRAVO_SOURCE_DIR) + "/examples/";

// One line of CSV (RFC 4180, no line ends inside cells) as its cells.
inline std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

inline std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(CsvCells(line));
  return rows;
}

inline std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows of the table called title in PSPP's CSV output, its header row first.
inline std::vector<std::vector<std::string>> PsppTable(const std::string& output, const std::string& title) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(output);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "Table: " + title) {
      inside = true;
    } else if (inside && line.empty()) {
      break;
    } else if (inside) {
      rows.push_back(CsvCells(line));
    }
  }
  return rows;
}

// A line's tab-separated fields, an empty last one included.
inline std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// A dictionary of one format and a data file for it: an example of the project, or one
// that PrepareExample makes (name "dcf", "dcf_codes", "wst").
struct Example {
  std::string name;
  std::string dictionary;
  std::string data;
};

// Every dictionary format, each with data: ddw, dd, dcf (the .ddw converted), dcf_codes (two
// levels, decimals written and implied, MISSING/NOTAPPL/DEFAULT codes, CP850 texts), dic, wst.
inline std::vector<Example> EveryDictionaryFormat() {
  return {Example{"ddw", kExamples + "household.ddw", kExamples + "household.dat"},
          Example{"dd", kExamples + "household-orva31.dd", kExamples + "household.dat"},
          Example{"dcf", "", kExamples + "household.dat"},
          Example{"dcf_codes", "", ""},
          Example{"dic", kExamples + "household-vesk.dic", kExamples + "household-vesk.dat"},
          Example{"wst", "", ""}};
}

inline void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

inline std::string ExampleName(const ::testing::TestParamInfo<Example>& info) { return info.param.name; }

// The dictionary and data file of example, made in dir_ where the example is made.
inline void PrepareExample(const Example& example, const TempDir& dir, std::string& dictionary, std::string& data) {
  dictionary = example.dictionary;
  data = example.data;
  if (example.name == "dcf") {
    dictionary = dir.file("household.dcf");
    ProcessResult r = Cli(dir, {"convert", "--quiet", kExamples + "household.ddw", dictionary});
    ASSERT_EQ(r.status, 0) << r.err;
  } else if (example.name == "dcf_codes") {
    // Two levels, decimals written and implied, and a value set with MISSING, NOTAPPL and
    // DEFAULT codes.
    dictionary = dir.file("codes.dcf");
    ASSERT_TRUE(samples::TwoLevelSurvey().Save(dictionary));
    data = dir.file("codes.dat");
    WriteFile(data, std::string("1001 3001250 12.5M\x81ller  12120011231\n") +
                        "100299     0  1.0Ann     3  19990101\n"
                        "1003     12x\n"
                        "100398-00050 -3.5Bo\"b,   \n"
                        "100497\n"
                        "20040142\n"
                        "2004  \n");
  } else if (example.name == "wst") {
    // A work dictionary: sections told apart by codes in columns 2 and 3.
    dictionary = dir.file("W.WST");
    vesktest::VeskBuilder work;
    work.Section({.name = "A"});
    work.Variable({.name = "X", .start = 1, .len = 2, .decimals = 1, .missing = 99});
    work.Variable({.name = "T", .type = 'A', .start = 3, .len = 4});
    work.Section({.name = "B"});
    work.Variable({.name = "Y", .start = 1, .len = 3, .notAppl = 998});
    ASSERT_TRUE(work.WriteTo(dictionary));
    data = dir.file("w.dat");
    WriteFile(data, "1AA-5Zo\x89l\n1AA99\n1AB998\n1AB 12\n1AA  ab\n");
  }
}

}  // namespace dataexamples
