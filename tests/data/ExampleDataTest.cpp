// The data command's SPSS and Stata files, opened by the programs users open them with:
// for every dictionary format, the tables are written as CSV, .sav and .dta; GNU PSPP lists
// each .sav (its variables, formats, labels, missing values and every value), and R's haven
// reads each .sav and .dta (labels, value labels, user-missing codes, tagged missing values
// and every value), both compared with the CSV and with the dictionary's own view of the
// columns. The CSV tables join: each row's identification columns find the row of its case
// in the tables of the levels above.
#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataExamples.h"
#include "app/Formats.h"
#include "libs/data/DataTables.h"

namespace {

using namespace dataexamples;

namespace fs = std::filesystem;

// The print format SPSS shows for a column: its width and decimals, one more column for an
// implied decimal point.
std::string PrintFormat(const DataColumn& column) {
  if (!column.numeric) return "A";
  int width = column.width + (column.decimals > 0 && !column.decimalsWritten ? 1 : 0);
  if (column.decimals > 0) width = std::max(width, column.decimals + 2);
  return "F" + std::to_string(std::min(width, 40)) + "." + std::to_string(column.decimals);
}

// The dictionary's view of a table's columns, for the R check: name, label, numeric,
// single-value labels, special codes, and the tag and label of a blank field's code on an
// item that .dta labels (a whole number of at most 9 digits).
std::string ColumnsTsv(const DataTable& table) {
  std::string tsv = "name\tlabel\tnumeric\tlabels\tcodes\tblank\nline\t\t1\t\t\t\n";
  for (const DataColumn& column : table.columns) {
    std::string labels, codes;
    for (const NumericLabel& label : column.labels) {
      std::ostringstream pair;
      pair << std::setprecision(17) << label.value << '=' << label.label;
      labels += (labels.empty() ? "" : "\x1f") + pair.str();
    }
    for (const SpecialCode& code : column.specials) {
      std::ostringstream value;
      value << std::setprecision(17) << code.from;
      if (code.from == code.to) codes += (codes.empty() ? "" : ",") + value.str();
    }
    std::string blank;
    if (column.numeric && !column.blankLabel.empty() && column.decimals == 0 && column.width <= 9)
      blank = std::string(1, MissingTag(column.blankMeans)) + "=" + column.blankLabel;
    tsv += column.name + "\t" + column.label + "\t" + (column.numeric ? "1" : "0") + "\t" + labels + "\t" + codes +
           "\t" + blank + "\n";
  }
  return tsv;
}

// The names of a table's identification columns.
std::set<std::string> IdNames(const DataTable& table) {
  std::set<std::string> names;
  for (const DataColumn& column : table.columns) {
    if (column.identifies) names.insert(column.name);
  }
  return names;
}

// A CSV table's rows as maps of the header's names to the cells.
std::vector<std::map<std::string, std::string>> CsvMaps(const std::string& path) {
  const auto rows = CsvRows(ReadTextFile(path));
  std::vector<std::map<std::string, std::string>> maps;
  for (size_t r = 1; r < rows.size(); ++r) {
    maps.emplace_back();
    for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) maps.back()[rows[0][c]] = rows[r][c];
  }
  return maps;
}

// The tables join: where a table's identification columns are some of another's (a level
// above it) and name one row each, every row of the other table finds, on them, the row of
// its case: the last line of that table before its own.
void ExpectTablesJoin(const DataLayout& layout, const std::string& folder) {
  for (const DataTable& parent : layout.Tables()) {
    const std::string parentCsv = folder + "/" + parent.name + ".csv";
    const std::set<std::string> keys = IdNames(parent);
    if (keys.empty() || !fs::exists(parentCsv)) continue;
    const auto parents = CsvMaps(parentCsv);
    std::map<std::vector<std::string>, long> lineOf;  // key values -> the parent's line
    bool unique = true;
    for (const auto& row : parents) {
      std::vector<std::string> key;
      for (const std::string& name : keys) key.push_back(row.at(name));
      unique = unique && lineOf.emplace(key, std::stol(row.at("line"))).second;
    }
    if (!unique) continue;
    for (const DataTable& child : layout.Tables()) {
      const std::set<std::string> childKeys = IdNames(child);
      const std::string childCsv = folder + "/" + child.name + ".csv";
      if (childKeys.size() <= keys.size() || !std::includes(childKeys.begin(), childKeys.end(), keys.begin(), keys.end()) ||
          !fs::exists(childCsv))
        continue;
      SCOPED_TRACE(child.name + " joins " + parent.name);
      for (const auto& row : CsvMaps(childCsv)) {
        std::vector<std::string> key;
        for (const std::string& name : keys) key.push_back(row.at(name));
        const long line = std::stol(row.at("line"));
        long owner = 0;
        for (const auto& candidate : parents) {
          const long at = std::stol(candidate.at("line"));
          if (at < line) owner = std::max(owner, at);
        }
        const auto found = lineOf.find(key);
        ASSERT_NE(found, lineOf.end()) << "line " << line;
        EXPECT_EQ(found->second, owner) << "line " << line;
      }
    }
  }
}

class ExampleData : public ::testing::TestWithParam<Example> {
 protected:
  TempDir dir_;

  // Writes the data as the three formats and checks each table.
  void CheckAllFormats(const std::string& dictionary, const std::string& data) {
    for (const char* format : {"csv", "sav", "dta"}) {
      ProcessResult r = Cli(dir_, {"data", "--quiet", "--to", format, dictionary, data, "-d", dir_.file(format)});
      ASSERT_EQ(r.status, 0) << format << ": " << r.err;
    }
    std::string error;
    const FileFormat format = DictionaryFormatOf(dictionary, error);
    std::unique_ptr<DataLayout> layout = ReadDataLayoutAs(format, dictionary, error);
    ASSERT_TRUE(layout) << error;
    int tables = 0;
    for (const DataTable& table : layout->Tables()) {
      if (!fs::exists(dir_.file("csv/" + table.name + ".csv"))) continue;
      SCOPED_TRACE(table.name);
      ++tables;
      CheckInPspp(table);
      CheckInR(table);
    }
    EXPECT_GE(tables, 1);
    ExpectTablesJoin(*layout, dir_.file("csv"));
  }

  void CheckInPspp(const DataTable& table) {
    const std::string syntax = dir_.file("list.sps"), output = dir_.file("list.csv");
    WriteFile(syntax, "GET FILE='" + dir_.file("sav/" + table.name + ".sav") + "'.\nDISPLAY DICTIONARY.\nLIST.\n");
    ProcessResult r = RunProcess("/usr/bin/pspp", {"-o", output, syntax}, dir_.path().string());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string listing = ReadTextFile(output);
    const auto variables = PsppTable(listing, "Variables");
    const auto list = PsppTable(listing, "Data List");
    const auto csv = CsvRows(ReadTextFile(dir_.file("csv/" + table.name + ".csv")));
    ASSERT_EQ(variables.size(), table.columns.size() + 2);  // the header and "line"
    const std::vector<std::string>& head = variables[0];
    const auto at = [&head](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
    const size_t missingAt = static_cast<size_t>(at("Missing Values"));
    for (size_t c = 0; c < table.columns.size(); ++c) {
      const DataColumn& column = table.columns[c];
      const std::vector<std::string>& row = variables[c + 2];
      SCOPED_TRACE(column.name);
      EXPECT_EQ(row[at("Name")], column.name);
      EXPECT_EQ(row[at("Label")], column.label);
      EXPECT_EQ(row[at("Print Format")].substr(0, PrintFormat(column).size()), PrintFormat(column));
      if (column.numeric && !column.specials.empty()) {
        ASSERT_LT(missingAt, row.size());
        EXPECT_NE(row[missingAt], "");
      }
    }
    // Every value as the CSV has it: a number alike, a blank or a special as system-missing
    // or as its code.
    ASSERT_EQ(list.size(), csv.size());
    for (size_t r = 1; r < csv.size(); ++r) {
      for (size_t c = 0; c < csv[r].size(); ++c) {
        const std::string want = csv[r][c], got = Trimmed(list[r][c]);
        const bool numeric = c == 0 || table.columns[c - 1].numeric;
        if (!numeric) {
          EXPECT_EQ(got, Trimmed(want)) << "line " << csv[r][0] << ", " << csv[0][c];
        } else if (want.empty()) {
          EXPECT_EQ(got, ".") << "line " << csv[r][0] << ", " << csv[0][c];
        } else if (want == "MISSING" || want == "NOTAPPL" || want == "DEFAULT") {
          EXPECT_TRUE(got == "." || got.find_first_not_of("-0123456789.") == std::string::npos)
              << "line " << csv[r][0] << ", " << csv[0][c] << ": " << got;
        } else {
          // PSPP writes 0 as ".00" in F9.2; the values must agree as numbers.
          EXPECT_DOUBLE_EQ(std::stod(got == "." ? "nan" : got), std::stod(want)) << "line " << csv[r][0] << ", " << csv[0][c];
        }
      }
    }
  }

  void CheckInR(const DataTable& table) {
    const std::string columns = dir_.file("columns.tsv");
    WriteFile(columns, ColumnsTsv(table));
    ProcessResult r = RunProcess("/usr/bin/Rscript",
                                 {"--vanilla", std::string(TRAVO_SOURCE_DIR) + "/tests/data/check_tables.R",
                                  dir_.file("csv/" + table.name + ".csv"), dir_.file("sav/" + table.name + ".sav"),
                                  dir_.file("dta/" + table.name + ".dta"), columns},
                                 dir_.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
};

TEST_P(ExampleData, PsppAndRReadWhatTheCsvHolds) {
  const Example& example = GetParam();
  std::string dictionary, data;
  ASSERT_NO_FATAL_FAILURE(PrepareExample(example, dir_, dictionary, data));
  CheckAllFormats(dictionary, data);
}

INSTANTIATE_TEST_SUITE_P(EveryDictionaryFormat, ExampleData, ::testing::ValuesIn(EveryDictionaryFormat()),
                         ExampleName);

}  // namespace
