#pragma once
// What a table's columns become in an SPSS .sav file: valid variable names, print formats,
// the codes declared user-missing, the value labels kept and how labels are cut. The .sav
// writer (StatWriters.cpp) and the SPSS syntax export both follow these rules, so that the
// file the syntax saves has the variables that `data --to sav` writes, and both say the same
// notes about what they could not carry. The name rules and the label cuts serve .dta too.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "libs/data/DataTables.h"

// Labels longer than these are cut (at a UTF-8 character boundary).
constexpr size_t kMaxVariableLabelBytes = 256;
constexpr size_t kMaxValueLabelBytes = 120;
constexpr size_t kMaxSavFileLabelBytes = 64;
// .sav strings wider than this get no value labels: other programs misread such files.
constexpr size_t kMaxSavLabelledStringBytes = 8;
constexpr size_t kMaxSavStringBytes = 32767;

// text cut to at most maxBytes without splitting a UTF-8 character. True when it was cut.
bool CutUtf8(std::string& text, size_t maxBytes);

// What a format allows in a variable name.
struct NameRules {
  const char* format;  // ".sav", ".dta": for notes
  size_t maxBytes;
  const char* otherCharacters;  // allowed beside ASCII letters and digits
  bool underscoreStarts;        // a name may start with '_' (else only with a letter)
  bool caseBlind;               // names differ only in more than letter case
  bool periodEnds;              // a name may end with '.' (SPSS syntax reads it as a command's end)
  bool (*reserved)(const std::string& name);
};

extern const NameRules kSavNames;
extern const NameRules kDtaNames;

// name made valid for rules: other characters become '_', a name that cannot start so gets
// a "V" before it, a reserved word an '_' after it (a "V" before it when that is not enough),
// and it is cut to the longest name.
std::string ValidName(const std::string& name, const NameRules& rules);

// Gives each column a valid name, unique within the table ("line" comes first), and notes
// every name that changed.
class NameGiver {
 public:
  explicit NameGiver(const NameRules& rules);
  std::string Give(const std::string& name, std::vector<std::string>& notes);

 private:
  std::string Key(const std::string& name) const;
  void Take(const std::string& name);

  const NameRules& rules_;
  std::set<std::string> taken_;
};

// The dictionary's label as the file label, cut to maxBytes.
std::string FileLabel(const std::string& label, size_t maxBytes, std::vector<std::string>& notes);
// The column's label as its variable label, cut to what a variable label holds.
std::string VariableLabel(const DataColumn& column, std::vector<std::string>& notes);

// label cut to what a value label may hold; counts the cuts.
std::string CutValueLabel(std::string label, int& cuts);
void NoteCutValueLabels(const DataColumn& column, int cuts, std::vector<std::string>& notes);
void NoteDroppedValueLabels(const DataColumn& column, size_t count, const std::string& why,
                            std::vector<std::string>& notes);
// Labels of ranges of values have no place among a format's value labels.
void NoteRangeLabels(const DataColumn& column, const char* format, std::vector<std::string>& notes);

// F(w.d) for a numeric column: implied decimals take one more column for the point.
std::string SavPrintFormat(const DataColumn& column);
// The bytes of a string variable for a column of width bytes.
size_t SavStringWidth(int width);

// A numeric column's value labels, cut.
std::vector<NumericLabel> SavNumberLabels(const DataColumn& column, std::vector<std::string>& notes);
// An alpha column's value labels, cut; none for a string wider than 8 bytes.
std::vector<TextLabel> SavTextLabels(const DataColumn& column, size_t stringWidth, std::vector<std::string>& notes);

// The codes of a numeric column declared user-missing: SPSS takes three values, or one range
// and one value; the MISSING codes go first.
struct SavMissingValues {
  const SpecialCode* range = nullptr;
  std::vector<double> values;
};
SavMissingValues SavMissing(const DataColumn& column, std::vector<std::string>& notes);
