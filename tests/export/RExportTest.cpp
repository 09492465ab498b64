// The R script that `export --to r` writes, run by R: for every dictionary format the script
// reads the example's data file, and each data frame is compared with `data --to csv` of
// the same file and with the dictionary (names, labels, value labels, every value), once
// with haven and once with base R alone. A layout of awkward names and labels shows that
// they come back from R exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DataExamples.h"
#include "app/Formats.h"
#include "libs/data/DataTables.h"
#include "libs/export/Export.h"
#include "vesk/FieldNumbers.h"
#include "vesk/SpecialValues.h"

namespace {

using namespace dataexamples;

namespace fs = std::filesystem;

const std::string kDumpScript = std::string(TRAVO_SOURCE_DIR) + "/tests/export/dump_r_tables.R";

// What the dump script wrote of the data frames (tests/export/dump_r_tables.R).
struct RColumn {
  std::string name, type, cls, label;
  std::vector<std::pair<std::string, std::string>> labels;  // value as R printed it, text
  std::vector<std::string> values;
};
struct RTable {
  std::string name, label;
  long rows = 0;
  std::vector<RColumn> columns;
};
struct RDump {
  bool haven = false;
  std::vector<RTable> tables;
  const RTable* Find(const std::string& name) const {
    for (const RTable& table : tables) {
      if (table.name == name) return &table;
    }
    return nullptr;
  }
};

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}


RDump ParseDump(const std::string& text) {
  RDump dump;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = TabFields(line);
    if (f[0] == "haven") {
      dump.haven = f.at(1) == "TRUE";
    } else if (f[0] == "table") {
      dump.tables.push_back({Unescaped(f.at(1)), Unescaped(f.at(3)), std::stol(f.at(2)), {}});
    } else if (f[0] == "column") {
      dump.tables.back().columns.push_back({Unescaped(f.at(1)), f.at(2), f.at(3), Unescaped(f.at(4)), {}, {}});
    } else if (f[0] == "label") {
      dump.tables.back().columns.back().labels.emplace_back(Unescaped(f.at(1)), Unescaped(f.at(2)));
    } else if (f[0] == "values") {
      for (size_t k = 1; k < f.size(); ++k) dump.tables.back().columns.back().values.push_back(Unescaped(f[k]));
    }
  }
  return dump;
}

enum class RLibraries { WithHaven, BaseOnly };

// Sources script in R and reads back what its data frames hold. BaseOnly hides the site
// library where haven is installed, so that the script's base-R path runs.
RDump RunScript(const TempDir& dir, const std::string& script, RLibraries libraries) {
  const std::string out = dir.file("dump.txt"), empty = dir.file("no-r-packages");
  fs::create_directories(empty);
  const ProcessResult r =
      RunProcess("/usr/bin/env",
                 {libraries == RLibraries::BaseOnly ? "R_LIBS_SITE=" + empty : "R_LIBS_SITE_UNUSED=1",
                  "/usr/bin/Rscript", "--vanilla", kDumpScript, script, out},
                 dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  RDump dump = ParseDump(ReadTextFile(out));
  EXPECT_EQ(dump.haven, libraries == RLibraries::WithHaven) << "R found haven where it should not, or not where it should";
  return dump;
}

double Parsed(const std::string& text) { return text == "NA" ? std::nan("") : std::stod(text); }

// The data file's lines as `data` reads them: LF or CRLF ends.
std::vector<std::string> DataLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A number as R's sprintf("%.17g") prints it.
std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// How the dump shows a blank field that a code stands for: haven's tagged NA of the code's
// kind ("T:b"); base R has NA.
std::string BlankValue(const DataColumn& column, bool haven) {
  return haven ? std::string("T:") + MissingTag(column.blankMeans) : "NA";
}

// Every value label of the column in R as the dictionary gives it (the first label of a
// value labelled twice), a blank field's label on its tagged NA.
void ExpectValueLabels(const DataColumn& column, const RColumn& got, bool haven) {
  std::vector<std::pair<std::string, std::string>> wanted;
  std::set<std::string> values;
  for (const NumericLabel& label : column.labels) {
    if (values.insert(Number(label.value)).second) wanted.emplace_back(Number(label.value), label.label);
  }
  for (const TextLabel& label : column.textLabels) {
    if (values.insert(label.value).second) wanted.emplace_back(label.value, label.label);
  }
  if (column.numeric && !column.blankLabel.empty()) wanted.emplace_back(BlankValue(column, haven), column.blankLabel);
  for (const auto& pair : wanted) {
    EXPECT_NE(std::find(got.labels.begin(), got.labels.end(), pair), got.labels.end())
        << column.name << ": no value label " << pair.first << " = " << pair.second;
  }
  EXPECT_EQ(got.labels.size(), wanted.size()) << column.name;
}

// One numeric value of R against the CSV cell and the cell `data` reads from the line
// (whose field is blank or not).
void ExpectNumber(const DataColumn& column, const std::string& csv, const DataCell& cell, const std::string& got,
                  bool haven, bool blank) {
  if (csv.empty()) {
    EXPECT_EQ(got, "NA") << "a blank";
  } else if (blank && column.blankMeans != SpecialKind::None) {
    EXPECT_EQ(csv, SpecialWord(column.blankMeans));
    EXPECT_EQ(got, BlankValue(column, haven)) << "a blank field as " << csv;
  } else if (csv == "MISSING" || csv == "NOTAPPL" || csv == "DEFAULT") {
    // haven keeps a code as a user-missing value (is.na() TRUE); base R has NA.
    if (haven && cell.hasCode)
      EXPECT_EQ(got, "M:" + Number(cell.number)) << csv;
    else
      EXPECT_EQ(got, "NA") << csv;
  } else {
    ASSERT_NE(got.substr(0, 2), "M:") << csv;
    const double value = Parsed(got), want = std::stod(csv);
    EXPECT_NEAR(value, want, 0.5 * std::pow(10.0, -column.decimals) * (1 + 1e-9) + 1e-9 * std::max(1.0, std::fabs(want)))
        << csv;
    EXPECT_NEAR(value, cell.number, 1e-12 * std::max(1.0, std::fabs(cell.number))) << csv;
  }
}

// Every table of layout in R against `data`'s CSV of it (a table without lines has no CSV
// and no rows), with the dictionary's names and labels.
void ExpectTablesAsCsv(DataLayout& layout, const RDump& dump, const TempDir& dir, const std::string& data) {
  const std::vector<std::string> lines = DataLines(data);
  ASSERT_EQ(dump.tables.size(), layout.Tables().size());
  for (size_t t = 0; t < layout.Tables().size(); ++t) {
    const DataTable& table = layout.Tables()[t];
    SCOPED_TRACE(table.name);
    const RTable* got = dump.Find(table.name);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->label, table.label);
    const std::string csvPath = dir.file("csv/" + table.name + ".csv");
    if (!fs::exists(csvPath)) {
      EXPECT_EQ(got->rows, 0);
      continue;
    }
    const auto csv = CsvRows(ReadTextFile(csvPath));
    ASSERT_EQ(got->columns.size(), table.columns.size() + 1);
    ASSERT_EQ(static_cast<size_t>(got->rows), csv.size() - 1);
    for (size_t c = 0; c < got->columns.size(); ++c) EXPECT_EQ(got->columns[c].name, csv[0][c]);
    EXPECT_EQ(got->columns[0].type, "integer");
    for (size_t r = 1; r < csv.size(); ++r) EXPECT_EQ(got->columns[0].values[r - 1], csv[r][0]);
    std::vector<DataCell> cells;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      const DataColumn& column = table.columns[c];
      const RColumn& rcolumn = got->columns[c + 1];
      SCOPED_TRACE(column.name);
      EXPECT_EQ(rcolumn.label, column.label);
      EXPECT_EQ(rcolumn.type, column.numeric ? "double" : "character");
      const bool labelled = !column.labels.empty() || !column.textLabels.empty() || !column.specials.empty();
      if (dump.haven && labelled) {
        EXPECT_NE(rcolumn.cls.find("haven_labelled"), std::string::npos) << rcolumn.cls;
      }
      ExpectValueLabels(column, rcolumn, dump.haven);
      for (size_t r = 1; r < csv.size(); ++r) {
        SCOPED_TRACE("line " + csv[r][0]);
        const std::string& got = rcolumn.values[r - 1];
        if (!column.numeric) {
          EXPECT_EQ(got, csv[r][c + 1]);
          continue;
        }
        const std::string& line = lines.at(std::stoul(csv[r][0]) - 1);
        layout.ReadLine(static_cast<int>(t), line, cells);
        const size_t at = static_cast<size_t>(column.start - 1);
        const bool blank = at >= line.size() || line.substr(at, static_cast<size_t>(column.width)).find_first_not_of(' ') ==
                                                    std::string::npos;
        ExpectNumber(column, csv[r][c + 1], cells[c], got, dump.haven, blank);
      }
    }
  }
}

class RExportExample : public ::testing::TestWithParam<Example> {
 protected:
  TempDir dir_;
};

TEST_P(RExportExample, RReadsWhatDataWrites) {
  std::string dictionary, data;
  ASSERT_NO_FATAL_FAILURE(PrepareExample(GetParam(), dir_, dictionary, data));
  ProcessResult r = Cli(dir_, {"data", "--quiet", dictionary, data, "-d", dir_.file("csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string script = dir_.file("tables.R");
  r = Cli(dir_, {"export", "--to", "r", "--data", data, dictionary, "-o", script});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string error;
  std::unique_ptr<DataLayout> layout = ReadDataLayoutAs(DictionaryFormatOf(dictionary, error), dictionary, error);
  ASSERT_TRUE(layout) << error;
  for (RLibraries libraries : {RLibraries::WithHaven, RLibraries::BaseOnly}) {
    SCOPED_TRACE(libraries == RLibraries::WithHaven ? "with haven" : "base R");
    const RDump dump = RunScript(dir_, script, libraries);
    ExpectTablesAsCsv(*layout, dump, dir_, data);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDictionaryFormat, RExportExample, ::testing::ValuesIn(EveryDictionaryFormat()),
                         ExampleName);

// A layout made by hand, for names and labels that no example has. Only the export reads it.
class HandLayout : public DataLayout {
 public:
  HandLayout(std::vector<DataTable> tables, std::string label) {
    tables_ = std::move(tables);
    label_ = std::move(label);
    recordTypeStart_ = 1;
    recordTypeLength_ = tables_.size() > 1 ? 1 : 0;
  }
  size_t LineBytes() const override { return 80; }
  int TableOf(std::string_view) const override { return -1; }
  std::string RecordTypeOf(std::string_view line) const override { return std::string(line.substr(0, 1)); }
  void ReadLine(int, std::string_view, std::vector<DataCell>&) override {}
  std::string TableProblem(int table) const override {
    return tables_[static_cast<size_t>(table)].name == "BROKEN" ? "a damaged buffer" : "";
  }
};

DataColumn Column(const std::string& name, bool numeric, int start, int width, const std::string& label) {
  DataColumn column;
  column.name = column.item = name;
  column.numeric = numeric;
  column.start = start;
  column.width = width;
  column.label = label;
  return column;
}

// Names that are R's reserved words or no R names at all, labels with quotes, backslashes,
// line ends, tabs, characters beyond ASCII and beyond the BMP, a long one; a record type
// beyond ASCII; value labels R cannot carry; a record that cannot be read.
HandLayout AwkwardLayout() {
  DataColumn number = Column("TRUE", true, 2, 3, std::string(300, 'x') + "\u00e4 \"end\" \xc3\xa4");
  number.labels = {{1, "Say \"yes\""}, {2, "back\\slash\nnew line\ttab"}, {3, "\xe4\xb8\xad \xf0\x9f\x98\x80 \xc3\xb1"},
                   {1, "second label of 1"}, {999, "Not stated"}};
  number.specials = {{SpecialKind::Missing, 999, 999, "Not stated"}};
  number.rangeLabels = {"10-20 Many"};
  DataColumn dots = Column("...", false, 5, 6, "dots");
  dots.textLabels = {{"caf\xc3\xa9", "Caf\xc3\xa9 \"bar\""}};
  DataColumn implied = Column("_x", true, 11, 5, "");
  implied.decimals = 2;
  DataColumn coded = Column("1st", true, 16, 2, "first");
  coded.specials = {{SpecialKind::NotAppl, 90, 99, "Not asked"}};
  DataTable first{"if", "Say \"hi\" \\ back\nnext \xe2\x80\x94 \xc3\xa9", "1",
                  {number, dots, implied, coded, Column("function", false, 18, 3, "")}};
  DataTable second{"NA", "", "\x82", {Column("NA", true, 2, 2, "NA"), Column("if", false, 4, 4, "")}};
  DataTable broken{"BROKEN", "", "2", {Column("B", true, 2, 1, "")}};
  return HandLayout({first, second, broken}, "Names \"and\" labels");
}

// Data for it in CP850: an implied and a written decimal point, a special code and one of a
// range, a quote, a backslash and a comma in a text, a short line, a line of no record type,
// a field that is no number, a line of the record that cannot be read.
const char kAwkwardData[] =
    "1  1caf\x82  0125095abc\n"
    "1999\"a\\b,  1.5 7\n"
    "\x82" "42" "\x9a" "ber\r\n"
    "9xx\n"
    "112x\n"
    "27\n";

TEST(RExportNames, ReservedWordsAndAwkwardLabelsComeBackExactly) {
  TempDir dir;
  HandLayout layout = AwkwardLayout();
  const std::string data = dir.file("data \"\xc3\xa9\" \\.dat");
  WriteFile(data, kAwkwardData);
  const ExportText exported = ExportRScript({layout, data, "CP850"});
  EXPECT_EQ(exported.notes,
            (std::vector<std::string>{
                "TRUE: 1 label of a range of values is not carried: R's value labels label single values only",
                "TRUE: 1 second label of a value is not carried: R takes one label per value",
                "1st: 1 label of a range of special codes is not carried: R's value labels label single values "
                "only; the codes read as missing all the same",
                "Record BROKEN cannot be read: a damaged buffer; the script leaves its lines out"}));
  for (unsigned char c : exported.text) ASSERT_LT(c, 0x80) << "the script is ASCII, so it reads alike in any locale";
  const std::string script = dir.file("awkward.R");
  WriteFile(script, exported.text);

  for (RLibraries libraries : {RLibraries::WithHaven, RLibraries::BaseOnly}) {
    SCOPED_TRACE(libraries == RLibraries::WithHaven ? "with haven" : "base R");
    const RDump dump = RunScript(dir, script, libraries);
    const std::string code = dump.haven ? "M:" : "";
    ASSERT_EQ(dump.tables.size(), 2u);
    const RTable& first = dump.tables[0];
    EXPECT_EQ(first.name, "if");
    EXPECT_EQ(first.label, layout.Tables()[0].label);
    ASSERT_EQ(first.columns.size(), 6u);
    const std::vector<std::vector<std::string>> firstValues = {
        {"1", "2", "5"},
        {"1", dump.haven ? "M:999" : "NA", "NA"},
        {"caf\xc3\xa9", "\"a\\b,", ""},
        {"12.5", "1.5", "NA"},
        {dump.haven ? "M:95" : "NA", "7", "NA"},
        {"abc", "", ""}};
    const std::vector<std::string> names = {"line", "TRUE", "...", "_x", "1st", "function"};
    for (size_t c = 0; c < names.size(); ++c) {
      EXPECT_EQ(first.columns[c].name, names[c]);
      EXPECT_EQ(first.columns[c].values, firstValues[c]) << names[c];
      if (c > 0) {
        EXPECT_EQ(first.columns[c].label, layout.Tables()[0].columns[c - 1].label) << names[c];
      }
    }
    EXPECT_EQ(first.columns[1].labels, (std::vector<std::pair<std::string, std::string>>{
                                           {"1", "Say \"yes\""},
                                           {"2", "back\\slash\nnew line\ttab"},
                                           {"3", "\xe4\xb8\xad \xf0\x9f\x98\x80 \xc3\xb1"},
                                           {"999", "Not stated"}}));
    EXPECT_EQ(first.columns[2].labels,
              (std::vector<std::pair<std::string, std::string>>{{"caf\xc3\xa9", "Caf\xc3\xa9 \"bar\""}}));
    const RTable& second = dump.tables[1];
    EXPECT_EQ(second.name, "NA");
    ASSERT_EQ(second.columns.size(), 3u);
    EXPECT_EQ(second.columns[0].values, std::vector<std::string>{"3"});
    EXPECT_EQ(second.columns[1].name, "NA");
    EXPECT_EQ(second.columns[1].values, std::vector<std::string>{"42"});
    EXPECT_EQ(second.columns[2].name, "if");
    EXPECT_EQ(second.columns[2].values, std::vector<std::string>{"\xc3\x9c" "ber"});
  }

  // Run by Rscript, the script reads the data file its first argument names, and says
  // which lines it could not place.
  const std::string other = dir.file("other.dat");
  WriteFile(other, "1  1\n1  2\n7\n");
  const ProcessResult r = RunProcess("/usr/bin/Rscript", {"--vanilla", script, other}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "if: 2 rows\nNA: 0 rows\n");
  EXPECT_NE(r.err.find("1 lines of no record type are not read: lines 3"), std::string::npos) << r.err;
}

}  // namespace

// VESK reads a number field by rules of its own (a field of two columns, trailing blanks as
// decimal places not keyed, only a minus sign), which `data` follows for a VESK dictionary:
// the script reads each field as VESK's own reader does.
TEST(RExportNumbers, VeskFieldsReadAsVeskReadsThem) {
  InitSpecialValues();
  struct Field {
    int width, decimals;
    std::string text;
  };
  const std::vector<Field> fields = {
      {1, 0, "7"},     {1, 0, "-"},     {1, 0, " "},     {1, 1, "7"},     {2, 1, "12"},    {2, 0, "12"},
      {2, 2, "12"},    {2, 1, " 5"},    {2, 1, "5 "},    {2, 1, "-5"},    {2, 1, ".5"},    {2, 1, "5."},
      {2, 0, "--"},    {2, 0, "  "},    {2, 0, "5"},     {3, 1, "12 "},   {3, 0, "12 "},   {3, 2, "1  "},
      {3, 1, "012"},   {3, 0, "-.5"},   {3, 0, "12."},   {3, 0, "+12"},   {3, 0, "-12"},   {4, 2, "1.25"},
      {3, 0, ".5 "},   {3, 0, "-  "},   {3, 0, "12x"},   {3, 0, "   "},   {5, 2, " -1,5"}, {5, 1, "1 2  "},
      {3, 1, "1"},     {6, 2, "-10.05"}};
  DataTable table{"S", "", "", {}};
  std::string data;
  for (size_t i = 0; i < fields.size(); ++i) {
    DataColumn column = Column("F" + std::to_string(i), true, 1, fields[i].width, "");
    column.decimals = fields[i].decimals;
    column.veskNumbers = true;
    table.columns.push_back(column);
    data += fields[i].text + "\n";
  }
  TempDir dir;
  const std::string dataPath = dir.file("vesk.dat"), script = dir.file("vesk.R");
  WriteFile(dataPath, data);
  WriteFile(script, ExportRScript({HandLayout({table}, ""), dataPath, "CP850"}).text);
  const RDump dump = RunScript(dir, script, RLibraries::BaseOnly);
  ASSERT_EQ(dump.tables.size(), 1u);
  ASSERT_EQ(dump.tables[0].columns.size(), fields.size() + 1);
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    std::string padded = field.text;  // a short line reads as blank beyond its end
    padded.resize(static_cast<size_t>(field.width), ' ');
    const double value = ReadFieldNumber(padded.c_str(), field.width, field.decimals);
    const bool none = SameBits(value, BLANK) || SameBits(value, DEFAULT);
    EXPECT_EQ(dump.tables[0].columns[i + 1].values.at(i), none ? "NA" : Number(value))
        << "\"" << field.text << "\" width " << field.width << ", " << field.decimals << " decimals";
  }
}
