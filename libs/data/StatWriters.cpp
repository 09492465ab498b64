// The SPSS (.sav) and Stata (.dta, format 118) table writers, through ReadStat. ReadStat
// hands the file's bytes to a callback, which appends them to an atomic writer; the file
// takes its name only at Commit.
//
// ReadStat checks names, formats and missing values only when the first row is written;
// Begin asks it to check them at once (readstat_validate_*), so that a table it would refuse
// fails before any row, with the reason.
#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <set>

#include "libs/data/DataTables.h"
#include "libs/data/SavRules.h"
#include "libs/util/SafeFile.h"

namespace {

// A variable as written, and how its cells go in.
struct Variable {
  // Int32 serves only .dta's integer items. Other numbers are Double, and alpha columns are
  // String.
  enum class Kind { Double, Int32, String };
  readstat_variable_t* variable = nullptr;
  Kind kind = Kind::Double;
  size_t width = 0;  // strings: bytes
  std::string name;  // the column's name, for notes
  // Set at the first cut text, so a column gets one note however many of its texts are cut.
  bool cutNoted = false;
};

// Holds the steps both formats share. Subclasses give the name rules, the limits, how a column
// becomes a variable, how writing starts and how a numeric cell goes in. Calls go Begin, then Row
// for each row, then Commit or Abandon. Begin starts with Reset, and Commit and Abandon always end
// with it, so one writer can serve table after table.
class StatWriter : public TableWriter {
 public:
  bool Begin(const std::string& path, const DataTable& table, long rows, const std::string& fileLabel,
             std::string& error) override {
    Reset();
    notes_.clear();
    path_ = path;
    // StartWriting hands the count to ReadStat before any row, so an unknown count (-1) is
    // refused, and so is one above INT_MAX.
    if (rows < 0 || rows > INT_MAX) {
      error = "Cannot write " + path + ": the number of rows (" + std::to_string(rows) + ") is not known or too large.";
      return false;
    }
    rows_ = rows;
    // ReadStat writes more variables than the format's readers take, without a word.
    if (table.columns.size() + 1 > MaxVariables()) {
      error = "Cannot write " + path + ": " + FormatName() + " takes at most " + std::to_string(MaxVariables()) +
              " variables; the table has " + std::to_string(table.columns.size() + 1) + ".";
      return false;
    }
    if (!out_.Open(path, &error)) return false;
    writer_ = readstat_writer_init();
    // ReadStat hands its bytes to WriteBytes, with this as the context given at StartWriting, so
    // every byte lands in out_.
    readstat_set_data_writer(writer_, &StatWriter::WriteBytes);
    readstat_writer_set_error_handler(writer_, &StatWriter::KeepDetail);
    readstat_writer_set_file_label(writer_, FileLabel(fileLabel, MaxFileLabelBytes(), notes_).c_str());

    NameGiver names(Names());
    // line is added first, so it is the first variable; the NameGiver already holds its name.
    line_ = AddLine();
    for (const DataColumn& column : table.columns) {
      Variable variable = AddColumn(column, names.Give(column.name, notes_));
      // Notes about cut texts name the column as the dictionary does, not by its name in the file.
      variable.name = column.name;
      readstat_variable_set_label(variable.variable, VariableLabel(column, notes_).c_str());
      NoteRangeLabels(column, FormatName(), notes_);
      variables_.push_back(variable);
    }
    // Checking stops at the first status that is not OK. That status becomes the error, and Reset
    // drops the unfinished file.
    readstat_error_t status = StartWriting(rows);
    if (status == READSTAT_OK) status = readstat_validate_metadata(writer_);
    for (size_t i = 0; status == READSTAT_OK && i < variables_.size(); ++i)
      status = readstat_validate_variable(writer_, variables_[i].variable);
    if (status != READSTAT_OK) {
      error = Failure(status);
      Reset();
      return false;
    }
    return true;
  }

  bool Row(long line, const std::vector<DataCell>& cells) override {
    // After a failure every further Row refuses, and the reason waits in failure_ until Commit
    // reports it.
    if (!writer_ || !failure_.empty()) return false;
    // ReadStat was told rows_ at StartWriting; a row beyond that count is refused instead of
    // written.
    if (written_ >= rows_) {
      failure_ = "Cannot write " + path_ + ": more rows came than were counted (" + std::to_string(rows_) + ").";
      return false;
    }
    readstat_error_t status = readstat_begin_row(writer_);
    if (status == READSTAT_OK) status = readstat_insert_double_value(writer_, line_, static_cast<double>(line));
    // A cell missing from a short cells vector goes in as a default DataCell, which is Blank.
    static const DataCell kNoCell;
    for (size_t i = 0; status == READSTAT_OK && i < variables_.size(); ++i)
      status = InsertCell(variables_[i], i < cells.size() ? cells[i] : kNoCell);
    if (status == READSTAT_OK) status = readstat_end_row(writer_);
    if (status != READSTAT_OK) {
      failure_ = Failure(status);
      return false;
    }
    ++written_;
    return true;
  }

  bool Commit(std::string& error) override {
    if (!writer_) {
      error = "Cannot write " + path_ + ": it was not begun.";
      return false;
    }
    // Fewer rows than were given to StartWriting also fail the file.
    if (failure_.empty() && written_ < rows_)
      failure_ = "Cannot write " + path_ + ": fewer rows came (" + std::to_string(written_) + ") than were counted (" +
                 std::to_string(rows_) + ").";
    if (failure_.empty()) {
      // end_writing runs only when every row went in, and it can still fail with a status of its
      // own.
      const readstat_error_t status = readstat_end_writing(writer_);
      if (status != READSTAT_OK) failure_ = Failure(status);
    }
    if (!failure_.empty()) {
      error = failure_;
      Reset();
      return false;
    }
    // Only here does the file take its name. Reset then clears the writer whatever Commit returns.
    const bool committed = out_.Commit(&error);
    Reset();
    return committed;
  }

  void Abandon() override { Reset(); }

  // A writer destroyed before Commit drops its file.
  ~StatWriter() override { Reset(); }

 protected:
  virtual const NameRules& Names() const = 0;
  virtual size_t MaxFileLabelBytes() const = 0;
  virtual readstat_variable_t* AddLine() = 0;
  virtual Variable AddColumn(const DataColumn& column, const std::string& name) = 0;
  virtual readstat_error_t StartWriting(long rows) = 0;
  virtual readstat_error_t InsertNumberCell(const Variable& variable, const DataCell& cell) = 0;
  virtual size_t MaxStringBytes() const = 0;
  // No limit unless a format sets one; only .dta does here.
  virtual size_t MaxVariables() const { return SIZE_MAX; }
  virtual const char* FormatName() const = 0;

  readstat_writer_t* writer_ = nullptr;

  // A string variable of the column's width in bytes (the caller gives a width that holds
  // its longest UTF-8 text), within what the format allows.
  Variable AddString(const DataColumn& column, const std::string& name) {
    Variable variable;
    variable.kind = Variable::Kind::String;
    // SavStringWidth keeps the width within 1 to 32767 bytes, and the format's own limit then
    // applies (.dta: 2045).
    variable.width = std::min(SavStringWidth(column.width), MaxStringBytes());
    variable.variable = readstat_add_variable(writer_, name.c_str(), READSTAT_TYPE_STRING, variable.width);
    return variable;
  }

 private:
  // ReadStat's data writer. A failed write returns -1, which fails the ReadStat call, and marks
  // writeFailed_, so Failure can ask out_ for the system's reason.
  static ssize_t WriteBytes(const void* data, size_t length, void* context) {
    auto* self = static_cast<StatWriter*>(context);
    if (self->out_.Write(std::string_view(static_cast<const char*>(data), length))) return static_cast<ssize_t>(length);
    self->writeFailed_ = true;
    return -1;
  }

  // Only the first message is kept; later ones are dropped.
  static void KeepDetail(const char* message, void* context) {
    auto* self = static_cast<StatWriter*>(context);
    if (self && message && self->detail_.empty()) self->detail_ = message;
  }

  readstat_error_t InsertCell(Variable& variable, const DataCell& cell) {
    if (variable.kind != Variable::Kind::String) return InsertNumberCell(variable, cell);
    // A string variable takes a cell that is not Text as an empty string.
    if (cell.kind != DataCell::Kind::Text) return readstat_insert_string_value(writer_, variable.variable, "");
    std::string text = cell.text;
    // Cut to the variable's width at a character boundary, with one note per column.
    if (CutUtf8(text, variable.width) && !variable.cutNoted) {
      variable.cutNoted = true;
      notes_.push_back(variable.name + ": texts longer than " + std::to_string(variable.width) + " bytes are cut");
    }
    return readstat_insert_string_value(writer_, variable.variable, text.c_str());
  }

  // The reason a ReadStat call failed, naming the file; a write that failed says why.
  std::string Failure(readstat_error_t status) {
    std::string reason;
    // After a failed write Commit fails and gives the system's reason.
    if (writeFailed_ && !out_.Commit(&reason)) return reason;
    const char* message = readstat_error_message(status);
    // Uses the error handler's detail first, then ReadStat's message for the status, then the bare
    // status number.
    reason = !detail_.empty() ? detail_ : message ? message : "ReadStat error " + std::to_string(status);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.')) reason.pop_back();
    return "Cannot write " + path_ + ": " + reason + ".";
  }

  void Reset() {
    if (writer_) readstat_writer_free(writer_);
    writer_ = nullptr;
    out_.Abandon();
    variables_.clear();
    line_ = nullptr;
    written_ = 0;
    failure_.clear();
    detail_.clear();
    writeFailed_ = false;
  }

  CAtomicFileWriter out_;
  std::string path_;
  // The rows promised to StartWriting; written_ counts the rows that went in, and Commit compares
  // the two.
  long rows_ = 0;
  long written_ = 0;
  // The line-number variable, filled first in every row.
  readstat_variable_t* line_ = nullptr;
  std::vector<Variable> variables_;
  std::string failure_;  // why writing failed; Commit reports it
  std::string detail_;   // what ReadStat's error handler said
  bool writeFailed_ = false;
};

class SavWriter : public StatWriter {
 protected:
  const NameRules& Names() const override { return kSavNames; }
  size_t MaxFileLabelBytes() const override { return kMaxSavFileLabelBytes; }
  size_t MaxStringBytes() const override { return kMaxSavStringBytes; }
  const char* FormatName() const override { return ".sav"; }

  readstat_variable_t* AddLine() override {
    readstat_variable_t* line = readstat_add_variable(writer_, "line", READSTAT_TYPE_DOUBLE, 0);
    // F10.0 shows line numbers as whole numbers.
    readstat_variable_set_format(line, "F10.0");
    return line;
  }

  Variable AddColumn(const DataColumn& column, const std::string& name) override {
    // An alpha column becomes a string, with its text labels unless it is wider than 8 bytes.
    if (!column.numeric) {
      Variable variable = AddString(column, name);
      AddTextLabels(variable, column);
      return variable;
    }
    Variable variable;
    variable.variable = readstat_add_variable(writer_, name.c_str(), READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(variable.variable, SavPrintFormat(column).c_str());
    AddNumberLabels(variable.variable, column);
    DeclareMissing(variable.variable, column);
    return variable;
  }

  readstat_error_t StartWriting(long rows) override { return readstat_begin_writing_sav(writer_, this, rows); }

  // A code is written as it is (user-missing when declared); a special value without code,
  // a blank and a text in a numeric column are system-missing.
  readstat_error_t InsertNumberCell(const Variable& variable, const DataCell& cell) override {
    // A special with its code keeps the code, and DeclareMissing has made that code user-missing.
    // A special without a code, a blank and a text all become system-missing.
    const bool hasValue =
        cell.kind == DataCell::Kind::Number || (cell.kind == DataCell::Kind::Special && cell.hasCode);
    return hasValue ? readstat_insert_double_value(writer_, variable.variable, cell.number)
                    : readstat_insert_missing_value(writer_, variable.variable);
  }

 private:
  void AddNumberLabels(readstat_variable_t* variable, const DataColumn& column) {
    const std::vector<NumericLabel> labels = SavNumberLabels(column, notes_);
    if (labels.empty()) return;
    // The label set is named after the variable, so each variable gets a set of its own.
    readstat_label_set_t* set = readstat_add_label_set(writer_, READSTAT_TYPE_DOUBLE, variable->name);
    for (const NumericLabel& label : labels) readstat_label_double_value(set, label.value, label.label.c_str());
    readstat_variable_set_label_set(variable, set);
  }

  void AddTextLabels(const Variable& variable, const DataColumn& column) {
    const std::vector<TextLabel> labels = SavTextLabels(column, variable.width, notes_);
    if (labels.empty()) return;
    readstat_label_set_t* set = readstat_add_label_set(writer_, READSTAT_TYPE_STRING, variable.variable->name);
    for (const TextLabel& label : labels)
      readstat_label_string_value(set, label.value.c_str(), label.label.c_str());
    readstat_variable_set_label_set(variable.variable, set);
  }

  // The file lists a range's ends before the value.
  void DeclareMissing(readstat_variable_t* variable, const DataColumn& column) {
    const SavMissingValues missing = SavMissing(column, notes_);
    if (missing.range) readstat_variable_add_missing_double_range(variable, missing.range->from, missing.range->to);
    for (double value : missing.values) readstat_variable_add_missing_double_value(variable, value);
  }
};

class DtaWriter : public StatWriter {
 protected:
  const NameRules& Names() const override { return kDtaNames; }
  // The limits this writer keeps for .dta: an 80-byte file label, 2045-byte strings and 32767
  // variables.
  size_t MaxFileLabelBytes() const override { return 80; }
  size_t MaxStringBytes() const override { return 2045; }
  size_t MaxVariables() const override { return 32767; }
  const char* FormatName() const override { return ".dta"; }

  // A double: line numbers may pass what Stata's int holds.
  readstat_variable_t* AddLine() override {
    readstat_variable_t* line = readstat_add_variable(writer_, "line", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(line, "%12.0f");
    return line;
  }

  Variable AddColumn(const DataColumn& column, const std::string& name) override {
    if (!column.numeric) {
      // Labels of alpha items cannot be written; they are counted in one note.
      NoteDroppedValueLabels(column, column.textLabels.size(), ".dta labels integer items only", notes_);
      Variable variable = AddString(column, name);
      // The display format is %Ns, with N the string width: a width of 12 gives %12s.
      readstat_variable_set_format(variable.variable, ("%" + std::to_string(variable.width) + "s").c_str());
      return variable;
    }
    Variable variable;
    // No decimals and at most 9 columns, so every field fits int32: 999999999 is below 2147483620.
    if (IsInteger(column)) {
      variable.kind = Variable::Kind::Int32;
      variable.variable = readstat_add_variable(writer_, name.c_str(), READSTAT_TYPE_INT32, 0);
      AddLabels(variable.variable, column);
    } else {
      variable.variable = readstat_add_variable(writer_, name.c_str(), READSTAT_TYPE_DOUBLE, 0);
      const int decimals = std::clamp(column.decimals, 0, 16);
      // Implied decimals need one column for the point. Width 6 with 2 implied decimals gives
      // %7.2f, with at least decimals + 2 and at most 40 columns.
      const int64_t wanted = int64_t{column.width} + (column.decimalsWritten ? 0 : 1);  // width may be INT_MAX
      const int64_t width = std::clamp<int64_t>(wanted, decimals + 2, 40);
      readstat_variable_set_format(variable.variable,
                                   ("%" + std::to_string(width) + "." + std::to_string(decimals) + "f").c_str());
      // A double item keeps no value labels. The blank field's label, when there is one, counts as
      // one more label dropped.
      NoteDroppedValueLabels(column, column.labels.size() + !column.blankLabel.empty(), ".dta labels integer items only",
                             notes_);
    }
    return variable;
  }

  readstat_error_t StartWriting(long rows) override {
    // Writes .dta format 118.
    readstat_writer_set_file_format_version(writer_, 118);
    return readstat_begin_writing_dta(writer_, this, rows);
  }

  // Special values as tagged missing .a (MISSING), .b (NOTAPPL, and a blank), .c (DEFAULT).
  readstat_error_t InsertNumberCell(const Variable& variable, const DataCell& cell) override {
    switch (cell.kind) {
      case DataCell::Kind::Number:
        if (variable.kind == Variable::Kind::Double)
          return readstat_insert_double_value(writer_, variable.variable, cell.number);
        if (FitsInt(cell.number))
          return readstat_insert_int32_value(writer_, variable.variable, static_cast<int32_t>(cell.number));
        // Not a whole number an integer item can hold: what a field that is no number gets.
        return readstat_insert_tagged_missing_value(writer_, variable.variable, Tag(SpecialKind::Default));
      case DataCell::Kind::Special:
        // A special of kind None falls through to plain system-missing.
        if (cell.special != SpecialKind::None)
          return readstat_insert_tagged_missing_value(writer_, variable.variable, Tag(cell.special));
        break;
      case DataCell::Kind::Blank:
        // A blank field that no code marks goes in as .b, like NOTAPPL.
        return readstat_insert_tagged_missing_value(writer_, variable.variable, Tag(SpecialKind::NotAppl));
      case DataCell::Kind::Text:
        break;
    }
    // A text in a numeric column and a special of kind None become the plain missing value.
    return readstat_insert_missing_value(writer_, variable.variable);
  }

 private:
  static bool IsInteger(const DataColumn& column) { return column.decimals == 0 && column.width <= 9; }

  // Stata's int holds -2147483647 to 2147483620; the values above are its missing values.
  static bool FitsInt(double value) {
    // Must be whole and in range: 3.0 fits, but 3.5 and 2147483621 do not.
    return value == std::trunc(value) && value >= -2147483647.0 && value <= 2147483620.0;
  }

  static char Tag(SpecialKind kind) { return MissingTag(kind); }

  // Uses Covers, so a label whose value differs from a code only by rounding still counts as that
  // code.
  static bool IsSpecialCode(const DataColumn& column, double value) {
    return std::any_of(column.specials.begin(), column.specials.end(),
                       [&](const SpecialCode& code) { return code.Covers(value); });
  }

  // The labels of the ordinary values, and of the tags: a tag's label joins the different
  // labels of its kind's codes (a blank field's among them) with " / ". A special code is
  // written as its tag, so it gets no label of its own.
  void AddLabels(readstat_variable_t* variable, const DataColumn& column) {
    std::vector<std::pair<SpecialKind, std::string>> tagLabels;
    const auto addTagLabel = [&tagLabels](SpecialKind kind, const std::string& label) {
      if (label.empty() || kind == SpecialKind::None) return;
      auto same = std::find_if(tagLabels.begin(), tagLabels.end(), [&](const auto& tag) { return tag.first == kind; });
      if (same == tagLabels.end()) {
        tagLabels.emplace_back(kind, label);
      } else if (("/ " + same->second + " /").find("/ " + label + " /") == std::string::npos) {
        same->second += " / " + label;
      }
    };
    for (const SpecialCode& code : column.specials) addTagLabel(code.kind, code.label);
    // The blank field's label joins the tag of its kind; a kind of None is skipped by addTagLabel.
    addTagLabel(column.blankMeans, column.blankLabel);
    std::vector<const NumericLabel*> ordinary;
    size_t notWhole = 0;
    for (const NumericLabel& label : column.labels) {
      // Labels of special codes are skipped: those values go in as tags.
      if (IsSpecialCode(column, label.value)) continue;
      if (FitsInt(label.value)) {
        ordinary.push_back(&label);
      } else {
        ++notWhole;
      }
    }
    NoteDroppedValueLabels(column, notWhole, ".dta labels whole numbers only", notes_);
    // No label set is made when there is nothing to label.
    if (ordinary.empty() && tagLabels.empty()) return;
    readstat_label_set_t* set = readstat_add_label_set(writer_, READSTAT_TYPE_INT32, variable->name);
    int cuts = 0;
    for (const NumericLabel* label : ordinary)
      readstat_label_int32_value(set, static_cast<int32_t>(label->value), CutValueLabel(label->label, cuts).c_str());
    // Sorted by kind, so the tag labels go in as .a, .b, then .c.
    std::sort(tagLabels.begin(), tagLabels.end());
    // Tag labels are cut like the others and count in the same total of cuts.
    for (const auto& [kind, label] : tagLabels) readstat_label_tagged_value(set, Tag(kind), CutValueLabel(label, cuts).c_str());
    readstat_variable_set_label_set(variable, set);
    NoteCutValueLabels(column, cuts, notes_);
  }
};

}  // namespace

// The makers of a build with ReadStat; HasStatWriters tells callers that these writers exist.
std::unique_ptr<TableWriter> MakeSavWriter() { return std::make_unique<SavWriter>(); }
std::unique_ptr<TableWriter> MakeDtaWriter() { return std::make_unique<DtaWriter>(); }
bool HasStatWriters() { return true; }
