// The DDI Codebook export, checked by the programs that read it: xmllint validates it against
// the DDI Codebook 2.5 schema, and tests/export/read_ddi.R reads it in R (xml2) the way DDI
// readers of fixed-width files do, reads the data file by the positions it gives alone and
// compares every value with what `data` writes as CSV. What R read of the DDI comes back as
// a dump that is compared with the dictionary: labels, notes and categories exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DataExamples.h"
#include "app/Formats.h"
#include "libs/data/DataTables.h"
#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"

namespace {

using namespace dataexamples;

namespace fs = std::filesystem;

// The DDI Codebook 2.5 schema: TRAVO_DDI_SCHEMA, else the shared copy beside the source
// tree; empty when neither exists.
std::string SchemaPath() {
  if (const char* path = std::getenv("TRAVO_DDI_SCHEMA"); path && fs::exists(path)) return path;
  const std::string shared = std::string(TRAVO_SOURCE_DIR) + "/../shared/ddi-codebook-2.5/schemas/codebook.xsd";
  return fs::exists(shared) ? shared : std::string();
}

std::string Hex(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

std::string Unhex(const std::string& hex) {
  if (hex == "NA") return "";
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}


// What R read of a DDI: read_ddi.R's dump.
struct DdiCategory {
  std::string value, label;
  bool missing = false;
  std::string missType;
};
struct DdiVariable {
  std::string label, note, rectypes;
  int dcml = 0, start = 0, end = 0;
  bool numeric = true;
  std::vector<DdiCategory> categories;
};
struct DdiRead {
  std::string title;
  std::vector<std::pair<std::string, std::string>> groups;  // record type, label
  std::map<std::string, DdiVariable> variables;
};

DdiRead ReadDump(const std::string& path) {
  DdiRead read;
  std::istringstream in(ReadTextFile(path));
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = TabFields(line);
    if (f[0] == "title") {
      read.title = Unhex(f[1]);
    } else if (f[0] == "group") {
      read.groups.emplace_back(Unhex(f[1]), Unhex(f[2]));
    } else if (f[0] == "var") {
      DdiVariable& v = read.variables[Unhex(f[1])];
      v = {Unhex(f[2]), Unhex(f[3]), Unhex(f[8]), std::stoi(f[4]), std::stoi(f[6]), std::stoi(f[7]), f[5] == "TRUE", {}};
    } else if (f[0] == "cat") {
      read.variables[Unhex(f[1])].categories.push_back(
          {Unhex(f[2]), Unhex(f[3]), f[4] == "TRUE", f.size() > 5 ? f[5] : std::string()});
    }
  }
  return read;
}

// Runs xmllint on the DDI at path against the schema; its complaints, empty when valid.
std::string SchemaProblems(const std::string& schema, const std::string& path, const TempDir& dir) {
  ProcessResult r = RunProcess("/usr/bin/xmllint", {"--noout", "--schema", schema, path}, dir.path().string());
  return r.status == 0 ? std::string() : r.err + r.out;
}

// The same, for the tests that check more than validity: where there is no schema, they check
// the rest.
void ExpectValidWhereSchemaIs(const std::string& path, const TempDir& dir) {
  if (const std::string schema = SchemaPath(); !schema.empty()) {
    EXPECT_EQ(SchemaProblems(schema, path, dir), "");
  }
}

// Runs read_ddi.R on the DDI at path, with the CSV table of each record type `data` wrote
// into csvFolder; returns what it read, and records the differences it printed as failures.
// The values of fields that the dictionary reads otherwise than by their columns alone are
// not compared: the export notes them.
DdiRead ReadInR(const std::string& path, const DataLayout& layout, const std::string& csvFolder, const TempDir& dir) {
  std::string tables;
  for (const DataTable& table : layout.Tables()) {
    const std::string csv = csvFolder + "/" + table.name + ".csv";
    if (fs::exists(csv)) tables += Hex(layout.RecordTypeLength() > 0 ? table.recordType : "") + "\t" + csv + "\n";
  }
  WriteFile(dir.file("tables.tsv"), tables);
  const std::string dump = dir.file("dump.tsv");
  std::vector<std::string> args = {"--vanilla", std::string(TRAVO_SOURCE_DIR) + "/tests/export/read_ddi.R", path,
                                   dir.file("tables.tsv"), dump};
  for (const ExportVariable& variable : VariablesOf(layout)) {
    if (!PositionProblemOf(*variable.column, false).empty()) args.push_back(variable.column->name);
  }
  ProcessResult r = RunProcess("/usr/bin/Rscript", args, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  return ReadDump(dump);
}

// What R read agrees with the dictionary: every column a variable with its label, note,
// position, decimals and categories, the special codes missing with the word `data` writes.
void ExpectDescribes(const DdiRead& read, const DataLayout& layout) {
  for (const ExportVariable& variable : VariablesOf(layout)) {
    const DataColumn& column = *variable.column;
    SCOPED_TRACE(column.name);
    ASSERT_EQ(read.variables.count(column.name), 1u);
    const DdiVariable& v = read.variables.at(column.name);
    EXPECT_EQ(v.label, column.label);
    EXPECT_EQ(v.note, column.note);
    EXPECT_EQ(v.start, column.start);
    EXPECT_EQ(v.end, column.start + column.width - 1);
    EXPECT_EQ(v.numeric, column.numeric);
    EXPECT_EQ(v.dcml, column.decimalsWritten ? 0 : column.decimals);
    for (const NumericLabel& label : column.labels) {
      const SpecialCode* special = nullptr;
      for (const SpecialCode& code : column.specials) special = code.Covers(label.value) ? &code : special;
      const auto found = std::find_if(v.categories.begin(), v.categories.end(), [&](const DdiCategory& c) {
        return !c.value.empty() && std::stod(c.value) == label.value && c.label == label.label;
      });
      ASSERT_NE(found, v.categories.end()) << label.value << " " << label.label;
      EXPECT_EQ(found->missing, special != nullptr);
      EXPECT_EQ(found->missType, special ? SpecialWord(special->kind) : "");
    }
    for (const TextLabel& label : column.textLabels) {
      EXPECT_TRUE(std::any_of(v.categories.begin(), v.categories.end(), [&](const DdiCategory& c) {
        return c.value == label.value && c.label == label.label && !c.missing;
      })) << label.value;
    }
    // A blank field's code: a missing category of no value, with its label.
    const bool blankCategory = std::any_of(v.categories.begin(), v.categories.end(), [&](const DdiCategory& c) {
      return c.value.empty() && c.missing && c.missType == SpecialWord(column.blankMeans) && c.label == column.blankLabel;
    });
    EXPECT_EQ(blankCategory, column.numeric && column.blankMeans != SpecialKind::None);
  }
  EXPECT_EQ(read.title, layout.Label());
  ASSERT_EQ(read.groups.size(), layout.Tables().size());
  for (size_t t = 0; t < read.groups.size(); ++t) EXPECT_EQ(read.groups[t].second, layout.Tables()[t].label);
}

std::unique_ptr<DataLayout> LayoutOf(const std::string& dictionary) {
  std::string error;
  std::unique_ptr<DataLayout> layout = ReadDataLayoutAs(DictionaryFormatOf(dictionary, error), dictionary, error);
  EXPECT_TRUE(layout) << error;
  return layout;
}

class DdiExample : public ::testing::TestWithParam<Example> {
 protected:
  TempDir dir_;
  std::string dictionary_, data_, ddi_;

  // The example's DDI, exported with --data naming its data file.
  void Export() {
    ASSERT_NO_FATAL_FAILURE(PrepareExample(GetParam(), dir_, dictionary_, data_));
    ddi_ = dir_.file("codebook.xml");
    ProcessResult r = Cli(dir_, {"export", "--to", "ddi", "--data", data_, dictionary_, "-o", ddi_});
    ASSERT_EQ(r.status, 0) << r.err;
  }
};

TEST_P(DdiExample, ValidatesAgainstTheSchema) {
  const std::string schema = SchemaPath();
  if (schema.empty()) GTEST_SKIP() << "no DDI Codebook 2.5 schema: set TRAVO_DDI_SCHEMA to its codebook.xsd";
  ASSERT_NO_FATAL_FAILURE(Export());
  EXPECT_EQ(SchemaProblems(schema, ddi_, dir_), "");
}

TEST_P(DdiExample, RReadsByItsPositionsWhatDataWrites) {
  ASSERT_NO_FATAL_FAILURE(Export());
  ProcessResult r = Cli(dir_, {"data", "--quiet", "--to", "csv", dictionary_, data_, "-d", dir_.file("csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::unique_ptr<DataLayout> layout = LayoutOf(dictionary_);
  ASSERT_TRUE(layout);
  const DdiRead read = ReadInR(ddi_, *layout, dir_.file("csv"), dir_);
  ExpectDescribes(read, *layout);
}

INSTANTIATE_TEST_SUITE_P(EveryDictionaryFormat, DdiExample, ::testing::ValuesIn(EveryDictionaryFormat()), ExampleName);

// Texts that XML holds only escaped, or not at all.
struct TextCase {
  const char* what;
  std::string text;
  std::string read;  // as a reader gets it back
};

const std::string kLong(3000, 'x');
const std::vector<TextCase> kTexts = {
    {"long", "Long " + kLong, "Long " + kLong},
    {"quotes", "He said \"yes\" and 'no'", "He said \"yes\" and 'no'"},
    {"markup", "a < b && c > d ]]> <!-- x -->", "a < b && c > d ]]> <!-- x -->"},
    {"lines", "first line\nsecond line\r\nthird\ttabbed", "first line\nsecond line\r\nthird\ttabbed"},
    {"non-ASCII", "Peña, Jürgen, € 5, 日本", "Peña, Jürgen, € 5, 日本"},
    {"blanks", "  leading and trailing  ", "  leading and trailing  "},
    {"control", "bell\x07 escape\x1b end", "bell\xEF\xBF\xBD escape\xEF\xBF\xBD end"},
    {"not UTF-8", "caf\xE9", "caf\xEF\xBF\xBD"},
};

// A dictionary whose item labels, notes and value labels are the texts (T1 ... in columns 6
// ...), and an item CODE after them whose MISSING codes are the range 90-95.
CDataDict TextSurvey() {
  std::vector<CDictItem> items;
  int start = 6;
  for (size_t i = 0; i < kTexts.size(); ++i) {
    const std::string name = "T" + std::to_string(i + 1);
    items.push_back(samples::Item(name, kTexts[i].text, start++, 1,
                                  samples::ValueSet(name + "_VS", "", {samples::Value(kTexts[i].text, "1")})));
    items.back().SetNote(kTexts[i].text);
  }
  CDictValue refused = samples::Value("Refused", "90", "95");
  refused.SetSpecial(true);
  refused.SetValueType(MissingType);
  items.push_back(samples::Item("CODE", "Code", start, 2, samples::ValueSet("CODE_VS", "", {refused})));
  return samples::Survey(items, start + 2);
}

// Also: a range of special codes is read as missing (invalrng), a value beside it is not.
TEST(DdiTexts, LabelsComeBackExactlyAndWhatXmlCannotHoldIsReplacedAndSaid) {
  TempDir dir;
  const std::string dictionary = dir.file("texts.dcf"), data = dir.file("texts.dat"), ddi = dir.file("texts.xml");
  ASSERT_TRUE(TextSurvey().Save(dictionary));
  WriteFile(data, "20001123456  92\n20002        89\n20003\n");
  ProcessResult r = Cli(dir, {"export", "--to", "ddi", "--data", data, dictionary, "-o", ddi});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* replaced : {"T7: ", "T8: "}) {
    EXPECT_NE(r.err.find(std::string(replaced) + "control characters or bytes that are not UTF-8 replaced by U+FFFD"),
              std::string::npos)
        << r.err;
  }
  ExpectValidWhereSchemaIs(ddi, dir);
  ASSERT_EQ(Cli(dir, {"data", "--quiet", dictionary, data, "-d", dir.file("csv")}).status, 0);
  std::unique_ptr<DataLayout> layout = LayoutOf(dictionary);
  ASSERT_TRUE(layout);
  const DdiRead read = ReadInR(ddi, *layout, dir.file("csv"), dir);
  for (size_t i = 0; i < kTexts.size(); ++i) {
    SCOPED_TRACE(kTexts[i].what);
    const DdiVariable& v = read.variables.at("T" + std::to_string(i + 1));
    EXPECT_EQ(v.label, kTexts[i].read);
    EXPECT_EQ(v.note, kTexts[i].read);
    ASSERT_EQ(v.categories.size(), 1u);
    EXPECT_EQ(v.categories[0].label, kTexts[i].read);
  }
}

// A layout built by hand, for names and record types no dictionary format gives.
class HandLayout : public DataLayout {
 public:
  HandLayout(std::vector<DataTable> tables, int typeStart, int typeLength) {
    tables_ = std::move(tables);
    recordTypeStart_ = typeStart;
    recordTypeLength_ = typeLength;
    label_ = "Hand <made> & \"quoted\"";
  }
  size_t LineBytes() const override { return 1; }
  int TableOf(std::string_view) const override { return 0; }
  std::string RecordTypeOf(std::string_view) const override { return {}; }
  void ReadLine(int, std::string_view, std::vector<DataCell>&) override {}
};

DataColumn Column(const std::string& name, int start, bool identifies = false) {
  DataColumn column;
  column.name = column.item = name;
  column.label = name + " label";
  column.start = start;
  column.identifies = identifies;
  return column;
}

// Runs xmllint and R on the DDI of layout (no data lines); what R read.
DdiRead ExportAndRead(const DataLayout& layout, const TempDir& dir, ExportText& exported) {
  WriteFile(dir.file("empty.dat"), "");
  exported = ExportDdi({layout, dir.file("empty.dat"), "CP850"});
  WriteFile(dir.file("hand.xml"), exported.text);
  ExpectValidWhereSchemaIs(dir.file("hand.xml"), dir);
  return ReadInR(dir.file("hand.xml"), layout, dir.file("no-csv"), dir);
}

TEST(DdiNames, NamesXmlCannotTakeAsIdsStayAsTheyAreWithUniqueIds) {
  const std::vector<std::string> names = {"A B", "A/B", "A_B", "<X>&\"Y\"", "1ST", "Ähnlich", "RECTYPE", "x.y-z"};
  DataTable first{"ONE", "One", "1", {Column("ID", 2, true)}};
  DataTable second{"TWO", "Two", "2", {Column("ID", 2, true)}};
  for (size_t i = 0; i < names.size(); ++i) second.columns.push_back(Column(names[i], static_cast<int>(i) + 3));
  const HandLayout layout({first, second}, 1, 1);
  TempDir dir;
  ExportText exported;
  const DdiRead read = ExportAndRead(layout, dir, exported);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read.variables.count(name), 1u);
    EXPECT_EQ(read.variables.at(name).label, name + " label");
    EXPECT_EQ(read.variables.at(name).rectypes, "2");
  }
  // The identification item once, in both record types; the record type's own variable
  // under a name no column has.
  EXPECT_EQ(read.variables.at("ID").rectypes, "1 2");
  ASSERT_EQ(read.variables.count("RECTYPE_2"), 1u);
  EXPECT_EQ(read.variables.at("RECTYPE_2").rectypes, "1 2");
  EXPECT_NE(exported.text.find("recidvar=\"RECTYPE_2\""), std::string::npos);
  EXPECT_TRUE(exported.notes.empty());
}

TEST(DdiRecordTypes, AsTheDataHoldsThemAndNotesForWhatVariablesCannotList) {
  struct Case {
    std::vector<std::string> types;
    std::vector<std::string> groups;   // recGrp rectype
    std::vector<std::string> listed;   // the var rectype of each table's own column
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {{"H ", "P "}, {"H ", "P "}, {"H", "P"}, {}},
      {{" 1", "1 "}, {" 1", "1 "}, {"", ""},
       {"T1: record type ' 1' not listed in its variables' rectype: DDI separates record types by blanks, and it is "
        "another record type's when trimmed (its recGrp holds it as it stands)",
        "T2: record type '1 ' not listed in its variables' rectype: DDI separates record types by blanks, and it is "
        "another record type's when trimmed (its recGrp holds it as it stands)"}},
      {{"   ", "A B"}, {"   ", "A B"}, {"", ""},
       {"T1: record type '   ' not listed in its variables' rectype: DDI separates record types by blanks, and it is "
        "blank (its recGrp holds it as it stands)",
        "T2: record type 'A B' not listed in its variables' rectype: DDI separates record types by blanks, and it "
        "holds a blank (its recGrp holds it as it stands)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.types));
    std::vector<DataTable> tables;
    for (size_t t = 0; t < c.types.size(); ++t) {
      const std::string name = "T" + std::to_string(t + 1);
      tables.push_back({name, name + " label", c.types[t], {Column("V" + name, 5)}});
    }
    const HandLayout layout(tables, 1, static_cast<int>(c.types[1].size()));
    TempDir dir;
    ExportText exported;
    const DdiRead read = ExportAndRead(layout, dir, exported);
    ASSERT_EQ(read.groups.size(), c.groups.size());
    for (size_t t = 0; t < c.groups.size(); ++t) {
      EXPECT_EQ(read.groups[t].first, c.groups[t]);
      EXPECT_EQ(read.variables.at("VT" + std::to_string(t + 1)).rectypes, c.listed[t]);
    }
    EXPECT_EQ(exported.notes, c.notes);
  }
}

TEST(DdiNotes, WhatDdiCannotCarryIsSaidAndRangesGoWhereDdiHasAPlace) {
  DataColumn blankCode = Column("BLANK", 2);
  blankCode.blankMeans = SpecialKind::NotAppl;
  blankCode.blankLabel = "Not applicable";
  DataColumn textRanges = Column("TEXT", 3);
  textRanges.numeric = false;
  textRanges.rangeLabels = {"A-C Early letters", "X-Z Late letters"};
  DataColumn ranges = Column("RANGES", 4);
  ranges.rangeLabels = {"1-20 Rooms"};
  ranges.specials = {{SpecialKind::Missing, 90, 95, "Refused"}};
  const HandLayout layout({{"ONE", "One", "", {blankCode, textRanges, ranges}}}, 0, 0);
  TempDir dir;
  ExportText exported;
  const DdiRead read = ExportAndRead(layout, dir, exported);
  EXPECT_EQ(exported.notes,
            std::vector<std::string>{"TEXT: 2 labels of ranges of texts not carried: DDI gives ranges of numbers only"});
  // A blank field's code and its label: a category of no value.
  ExpectDescribes(read, layout);
  // The ranges DDI has a place for: valid values as valrng, special codes as invalrng.
  EXPECT_NE(exported.text.find("<valrng>\n        <range UNITS=\"INT\" min=\"1\" max=\"20\"/>\n        <key>Rooms</key>"),
            std::string::npos);
  EXPECT_NE(exported.text.find("<invalrng>\n        <range UNITS=\"INT\" min=\"90\" max=\"95\"/>\n        <key>Refused</key>"),
            std::string::npos);
  EXPECT_NE(exported.text.find("<fileStrc type=\"rectangular\">"), std::string::npos);

  // Codes of any size are whole numbers, written out in full; a range that names no finite
  // number is none.
  DataColumn huge = Column("HUGE", 2);
  huge.rangeLabels = {"0-1e300 Any", "0-inf Endless"};
  huge.specials = {{SpecialKind::Missing, 4e200, 5e200, "Far"}};
  ExportAndRead(HandLayout({{"ONE", "One", "", {huge}}}, 0, 0), dir, exported);
  EXPECT_EQ(exported.notes, std::vector<std::string>{"HUGE: 1 label of ranges of values not carried: their codes are not "
                                                     "numbers"});
  // (The digits past the 16th are the double's own.)
  EXPECT_NE(exported.text.find("<range UNITS=\"INT\" min=\"0\" max=\"1000000000000000"), std::string::npos);
  EXPECT_NE(exported.text.find("<invalrng>\n        <range UNITS=\"INT\" min=\""), std::string::npos);
  EXPECT_EQ(exported.text.find("e+"), std::string::npos) << "numbers are written without an exponent";
}

}  // namespace
