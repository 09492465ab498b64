// SPSS syntax that reads the data file by its columns, one block per record type, and saves
// each record type's lines as <RECORD>.sav beside the data file: the .sav that `data --to sav`
// writes, variable for variable, by the same rules (libs/data/SavRules.h).
//
// The syntax runs in GNU PSPP 1.6, which has no FILE TYPE MIXED: each block reads the whole
// file with DATA LIST and keeps the lines of its record type (SELECT IF). The line number is
// counted before that, so `line` is the line's number in the file, as data writes it.
//
// The dataset is made in the data's code page (SET LOCALE): DATA LIST then keeps a text of n
// characters in n bytes. In a UTF-8 dataset it cuts every text whose UTF-8 form is longer than
// its field, and DATA LIST cannot declare a string wider than its columns. The labels, in
// this UTF-8 syntax, are recoded into the code page by PSPP; the characters it lacks are
// written as '?' and noted. String values are not recoded: non-ASCII ones are written as the
// code page's bytes (X'...').
//
// Where SPSS's F format reads a number field otherwise than data (an exponent, a decimal
// comma), a check after DATA LIST gives data's value. MXWARNS is off: PSPP stops the whole
// syntax after 100 warnings, and each field that is not a number warns.

#include <charconv>
#include <filesystem>
#include <set>

#include "libs/data/DataRun.h"
#include "libs/data/SavRules.h"
#include "libs/platform/Platform.h"
#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"
#include "libs/util/CodePage.h"
#include "libs/util/TextTools.h"

namespace {

// A literal's pieces hold at most this many bytes; longer texts continue on the next line.
constexpr size_t kPieceBytes = 60;
// What DATA LIST reads in a number field at most: F40.16.
constexpr int kMaxNumberColumns = 40;
constexpr int kMaxDecimals = 16;
// Scratch variables (#...) are never saved, and no column's valid name starts with '#'.
constexpr const char* kRecordTypeVariable = "#RECTYPE";
constexpr const char* kLineCounter = "#LINE";


// Texts in the data's code page, as the dataset the syntax makes holds them. A character the
// code page lacks (or a byte that is no UTF-8) becomes '?'.
class CodePageText {
 public:
  explicit CodePageText(const std::string& codePage) : converter_("UTF-8", codePage) {}

  // utf8 in the code page's bytes; lacking is set when a character became '?'.
  std::string Encode(std::string_view utf8, bool& lacking) const { return Walk(utf8, lacking, false); }
  // utf8 with the characters the code page lacks as '?': what PSPP will store.
  std::string Representable(std::string_view utf8, bool& lacking) const { return Walk(utf8, lacking, true); }

 private:
  std::string Walk(std::string_view utf8, bool& lacking, bool keepUtf8) const {
    if (IsAscii(utf8) || !converter_.Usable()) return std::string(utf8);
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
      const size_t length = CharacterBytes(utf8, i);
      const std::string_view character = utf8.substr(i, length);
      i += length;
      std::string bytes;
      if (!converter_.ConvertExactly(character, bytes)) {
        out += '?';
        lacking = true;
      } else {
        out += keepUtf8 ? std::string(character) : bytes;
      }
    }
    return out;
  }

  platform::CodePageConverter converter_;
};

std::string HexLiteral(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex = "X'";
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex + "'";
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A PSPP string of text: '...' with ' doubled. Control characters (a newline) cannot stand
// inside a quoted string, so they are hex strings joined to the rest by '+'; long texts are
// split into pieces, one per line.
std::string Literal(std::string_view text) {
  std::vector<std::string> pieces;
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    if (IsControl(static_cast<unsigned char>(text[i]))) {
      while (end < text.size() && IsControl(static_cast<unsigned char>(text[end])) && end - i < kPieceBytes) ++end;
      pieces.push_back(HexLiteral(text.substr(i, end - i)));
    } else {
      while (end < text.size() && !IsControl(static_cast<unsigned char>(text[end])) && end - i < kPieceBytes)
        end += CharacterBytes(text, end);
      std::string quoted = "'";
      for (char c : text.substr(i, end - i)) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      pieces.push_back(quoted + "'");
    }
    i = end;
  }
  if (pieces.empty()) return "''";
  std::string literal = pieces[0];
  // A continuation line starts with blanks: a line that does not starts a new command.
  for (size_t p = 1; p < pieces.size(); ++p) literal += " +\n    " + pieces[p];
  return literal;
}

std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Says each note once: the identification items stand in several tables.
class Notes {
 public:
  explicit Notes(std::vector<std::string>& out) : out_(out) {}
  void Add(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
      if (said_.insert(note).second) out_.push_back(note);
    }
  }

 private:
  std::vector<std::string>& out_;
  std::set<std::string> said_;
};

// A column of a table as the syntax reads and describes it.
struct SyntaxVariable {
  const DataColumn* column = nullptr;
  std::string name;
  std::string label;
  std::vector<NumericLabel> labels;
  std::vector<TextLabel> textLabels;
  SavMissingValues missing;
  int64_t start = 0;  // the columns DATA LIST reads
  int width = 0, decimals = 0;
};

class SpssSyntax {
 public:
  SpssSyntax(const ExportSource& source, ExportText& out)
      : source_(source), codePage_(source.codePage), out_(out), notes_(out.notes) {}

  void Write() {
    notes_.Add(PositionNotes(source_.layout));
    // A comment ends at a line that ends with a period: one comment per line.
    text_ +=
        "* Reads the data file by its columns: one block per record type saves its lines beside it.\n"
        "* The dataset takes the data's code page so that DATA LIST keeps every text whole.\n"
        "* Fields that are not numbers are read as system-missing without a warning each.\n";
    text_ += "SET LOCALE=" + Literal(source_.codePage) + ".\nSET MXWARNS=0.\n";
    const std::vector<DataTable>& tables = source_.layout.Tables();
    const std::vector<std::string> paths = TablePaths(source_.layout, DataFolder(), DataFormat::Sav);
    for (size_t t = 0; t < tables.size(); ++t) {
      if (const std::string problem = source_.layout.TableProblem(static_cast<int>(t)); !problem.empty()) {
        notes_.Add({tables[t].name + ": the " + source_.layout.TableWord() + " cannot be read: " + problem +
                    "; the syntax has no block for it"});
        continue;
      }
      WriteTable(tables[t], paths[t]);
    }
    out_.text = std::move(text_);
  }

 private:
  std::string DataFolder() const { return platform::Utf8Of(platform::PathOf(source_.dataPath).parent_path()); }

  void WriteTable(const DataTable& table, const std::string& savPath) {
    std::vector<std::string> notes;
    const std::string fileLabel =
        Representable(FileLabel(source_.layout.Label(), kMaxSavFileLabelBytes, notes), "The file label has", notes);
    const std::vector<SyntaxVariable> variables = Variables(table, notes);
    notes_.Add(notes);
    text_ += "\n* " + Comment(source_.layout.TableWord()) + " " + Comment(table.name) + ".\n";
    WriteDataList(variables);
    text_ +=
        "COMPUTE " + std::string(kLineCounter) + " = " + kLineCounter + " + 1.\nCOMPUTE line = " + kLineCounter + ".\n";
    if (source_.layout.RecordTypeLength() > 0)
      text_ += "SELECT IF (" + std::string(kRecordTypeVariable) + " = " + RecordTypeLiteral(table.recordType) + ").\n";
    WriteFieldChecks(variables);
    WriteFormats(variables);
    WriteVariableLabels(variables);
    WriteValueLabels(variables);
    WriteMissingValues(variables);
    if (!fileLabel.empty()) text_ += "FILE LABEL " + Literal(fileLabel) + ".\n";
    text_ += "SAVE OUTFILE=" + Literal(FileName(savPath)) + "\n  /KEEP=line ALL.\n";
  }

  // A file's name as the UTF-8 syntax can hold it: bytes that are not UTF-8 become U+FFFD,
  // and the note says that the name differs from the file's.
  std::string FileName(const std::string& path) {
    std::string name = ValidUtf8(path);
    if (name != path)
      notes_.Add({path + ": the name has bytes that are not UTF-8; the syntax names the file with U+FFFD for them"});
    return name;
  }

  // A name for a comment: no period, which would end it.
  // A name as a comment holds it: a period or a line end would end the comment early, and
  // bytes that are not UTF-8 have no place in a UTF-8 syntax file.
  static std::string Comment(const std::string& text) {
    std::string comment;
    for (char c : ValidUtf8(text)) comment += c == '.' || IsControl(static_cast<unsigned char>(c)) ? '_' : c;
    return comment;
  }

  std::vector<SyntaxVariable> Variables(const DataTable& table, std::vector<std::string>& notes) const {
    std::vector<SyntaxVariable> variables;
    NameGiver names(kSavNames);
    for (const DataColumn& column : table.columns) {
      SyntaxVariable variable;
      variable.column = &column;
      variable.name = names.Give(column.name, notes);
      variable.start = column.start;
      variable.width = std::max(column.width, 1);
      bool lacking = false;
      if (column.numeric) {
        FitNumberField(variable, notes);
        variable.labels = SavNumberLabels(column, notes);
        for (NumericLabel& label : variable.labels) label.label = codePage_.Representable(label.label, lacking);
        variable.missing = SavMissing(column, notes);
      } else {
        variable.textLabels = SavTextLabels(column, SavStringWidth(column.width), notes);
        for (TextLabel& label : variable.textLabels) label.label = codePage_.Representable(label.label, lacking);
      }
      if (lacking) NoteLacking(NoteName(column) + ": value labels have", notes);
      variable.label = Representable(VariableLabel(column, notes), NoteName(column) + ": the label has", notes);
      NoteRangeLabels(column, ".sav", notes);
      variables.push_back(std::move(variable));
    }
    return variables;
  }

  // DATA LIST reads F40.16 at most, and no more decimals than the field has columns: a wider
  // number field is read at its last 40 columns, where a right-aligned number stands.
  static void FitNumberField(SyntaxVariable& variable, std::vector<std::string>& notes) {
    const DataColumn& column = *variable.column;
    if (variable.width > kMaxNumberColumns) {
      notes.push_back(NoteName(column) + ": SPSS reads numbers of at most " + std::to_string(kMaxNumberColumns) +
                      " columns; the field's last " + std::to_string(kMaxNumberColumns) + " are read");
      variable.start += variable.width - kMaxNumberColumns;
      variable.width = kMaxNumberColumns;
    }
    const int maxDecimals = std::min(kMaxDecimals, variable.width);
    variable.decimals = std::clamp(column.decimals, 0, maxDecimals);
    if (column.decimals > maxDecimals)
      notes.push_back(NoteName(column) + ": SPSS reads at most " + std::to_string(maxDecimals) +
                      " decimals in this field; " + std::to_string(column.decimals) + " are read as " +
                      std::to_string(maxDecimals));
  }

  std::string Representable(const std::string& text, const std::string& what, std::vector<std::string>& notes) const {
    bool lacking = false;
    std::string kept = codePage_.Representable(text, lacking);
    if (lacking) NoteLacking(what, notes);
    return kept;
  }

  void NoteLacking(const std::string& what, std::vector<std::string>& notes) const {
    notes.push_back(what + " characters that " + source_.codePage + " lacks: the .sav the syntax saves (in " +
                    source_.codePage + ") has '?' for them");
  }

  static std::string Columns(int64_t start, int64_t width) {
    return std::to_string(start) + "-" + std::to_string(start + width - 1);
  }

  // In one column F and data agree: a digit is a number, anything else none.
  static bool NeedsFieldCheck(const SyntaxVariable& variable) { return variable.column->numeric && variable.width > 1; }

  static std::string FieldScratch(size_t index) { return "#C" + std::to_string(index + 1); }

  void WriteDataList(const std::vector<SyntaxVariable>& variables) {
    text_ += "DATA LIST FILE=" + Literal(FileName(source_.dataPath)) + " ENCODING=" + Literal(source_.codePage) + " FIXED\n  /";
    const DataLayout& layout = source_.layout;
    if (layout.RecordTypeLength() > 0)
      text_ += std::string(kRecordTypeVariable) + " " + Columns(layout.RecordTypeStart(), layout.RecordTypeLength()) +
               " (A)\n   ";
    for (size_t i = 0; i < variables.size(); ++i) {
      const SyntaxVariable& variable = variables[i];
      text_ += variable.name + " " + Columns(variable.start, variable.width);
      if (!variable.column->numeric) {
        text_ += " (A)";
      } else if (variable.decimals > 0) {
        text_ += " (" + std::to_string(variable.decimals) + ")";
      }
      if (NeedsFieldCheck(variable))
        text_ += " " + FieldScratch(i) + " " + Columns(variable.start, variable.width) + " (A)";
      text_ += i + 1 < variables.size() ? "\n   " : "";
    }
    text_ += ".\n";
  }

  // Where SPSS's F format and data read a field differently. data takes blanks, one sign,
  // digits and one decimal point or comma; F also takes an exponent ("1E5", "1D2", "1+5"), and
  // a sign or a blank among the digits, where data sees no number (system-missing). F refuses a
  // decimal comma: RECODE's CONVERT reads the field with a point in its place (written
  // decimals: none are implied), and, unlike NUMBER, makes a field that is no number
  // system-missing without an error.
  void WriteFieldChecks(const std::vector<SyntaxVariable>& variables) {
    for (size_t i = 0; i < variables.size(); ++i) {
      const SyntaxVariable& variable = variables[i];
      if (!NeedsFieldCheck(variable)) continue;
      const std::string field = FieldScratch(i), trimmed = "LTRIM(" + field + ")";
      text_ += "DO IF (INDEX(UPCASE(" + field + "), 'E') > 0 OR INDEX(UPCASE(" + field +
               "), 'D') > 0\n    OR INDEX(RTRIM(" + trimmed + "), ' ') > 0 OR INDEX(SUBSTR(" + trimmed +
               ", 2), '+') > 0 OR INDEX(SUBSTR(" + trimmed + ", 2), '-') > 0).\nCOMPUTE " + variable.name +
               " = $SYSMIS.\nELSE IF (INDEX(" + field + ", ',') > 0).\nCOMPUTE " + field + " = REPLACE(" + field +
               ", ',', '.').\nRECODE " + field + " (CONVERT) INTO " + variable.name + ".\nEND IF.\n";
    }
  }

  void WriteFormats(const std::vector<SyntaxVariable>& variables) {
    text_ += "FORMATS line (F10.0)";
    for (const SyntaxVariable& variable : variables) {
      if (variable.column->numeric) text_ += "\n  " + variable.name + " (" + SavPrintFormat(*variable.column) + ")";
    }
    text_ += ".\n";
  }

  // A command's entries, each begun with "\n  /": the first takes no slash.
  static std::string Entries(std::string entries) { return entries.erase(3, 1); }

  void WriteVariableLabels(const std::vector<SyntaxVariable>& variables) {
    std::string labels;
    for (const SyntaxVariable& variable : variables) {
      if (!variable.label.empty()) labels += "\n  /" + variable.name + " " + Literal(variable.label);
    }
    if (!labels.empty()) text_ += "VARIABLE LABELS" + Entries(labels) + ".\n";
  }

  void WriteValueLabels(const std::vector<SyntaxVariable>& variables) {
    std::string labels;
    for (const SyntaxVariable& variable : variables) {
      if (variable.labels.empty() && variable.textLabels.empty()) continue;
      labels += "\n  /" + variable.name;
      for (const NumericLabel& label : variable.labels)
        labels += "\n    " + Number(label.value) + " " + Literal(label.label);
      for (const TextLabel& label : variable.textLabels)
        labels += "\n    " + StringValueLiteral(label.value) + " " + Literal(label.label);
    }
    if (!labels.empty()) text_ += "VALUE LABELS" + Entries(labels) + ".\n";
  }

  void WriteMissingValues(const std::vector<SyntaxVariable>& variables) {
    std::string missing;
    for (const SyntaxVariable& variable : variables) {
      const SavMissingValues& codes = variable.missing;
      if (!codes.range && codes.values.empty()) continue;
      std::string list;
      if (codes.range) list = Number(codes.range->from) + " THRU " + Number(codes.range->to);
      for (double value : codes.values) list += (list.empty() ? "" : ", ") + Number(value);
      missing += "\n  /" + variable.name + " (" + list + ")";
    }
    if (!missing.empty()) text_ += "MISSING VALUES" + Entries(missing) + ".\n";
  }

  // PSPP takes a string value's bytes as the syntax gives them, without recoding them into
  // the dataset's code page: a non-ASCII value is written as the code page's bytes.
  std::string StringValueLiteral(const std::string& value) const {
    if (IsAscii(value)) return Literal(value);
    bool lacking = false;
    return HexLiteral(codePage_.Encode(value, lacking));
  }

  // The record type as the data holds it, in the code page's bytes already.
  static std::string RecordTypeLiteral(const std::string& recordType) {
    return IsAscii(recordType) ? Literal(recordType) : HexLiteral(recordType);
  }

  const ExportSource& source_;
  CodePageText codePage_;
  ExportText& out_;
  Notes notes_;
  std::string text_;
};

}  // namespace

ExportText ExportSpssSyntax(const ExportSource& source) {
  ExportText out;
  SpssSyntax(source, out).Write();
  return out;
}
