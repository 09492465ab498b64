/*
 * Turns a table's columns into what SPSS .sav and Stata .dta accept: names made valid and unique
 * under each format's rules, labels cut at UTF-8 character boundaries, print formats and string
 * widths, the value labels that are kept, and the special codes declared user-missing. Each
 * function that loses something pushes a note that begins with the column's item, so the caller
 * can report what the file could not carry. A NameGiver holds the names taken so far within one
 * table, starting with "line".
 */
#include "libs/data/SavRules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace {

std::string Uppercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Compared after upper-casing, so these words are refused in any letter case.
bool SavReserved(const std::string& name) {
  static const char* const kWords[] = {"ALL", "AND", "BY",  "EQ", "GE", "GT",  "LE",
                                       "LT",  "NE",  "NOT", "OR", "TO", "WITH"};
  const std::string upper = Uppercase(name);
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return upper == word; });
}

// Compared exactly, letter case included, so each spelling that is reserved is listed on its own
// ("_n" and "_N").
bool DtaReserved(const std::string& name) {
  static const char* const kWords[] = {"_all",  "_b",  "byte",  "_coef", "_cons", "double", "float",
                                       "if",    "in",  "int",   "long",  "_n",    "_N",     "_pi",
                                       "_pred", "_rc", "_skip", "strL",  "using", "with"};
  if (std::any_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return name == word; })) return true;
  // str1 ... str2045 name string types; ReadStat refuses every name that starts with "str"
  // and a digit.
  return name.size() > 3 && name.compare(0, 3, "str") == 0 && std::isdigit(static_cast<unsigned char>(name[3]));
}

std::string Plural(size_t count, const char* one, const char* many) { return count == 1 ? one : many; }

}  // namespace

// In order: format, longest name in bytes, other characters, may start with '_', case-blind, may
// end with '.', reserved words. .sav names may use . $ # @ and clash regardless of case, while
// .dta names may start with '_' and keep case apart.
const NameRules kSavNames{".sav", 64, "_.$#@", false, true, false, SavReserved};
const NameRules kDtaNames{".dta", 32, "_", true, false, true, DtaReserved};

bool CutUtf8(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return false;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return true;
}

std::string ValidName(const std::string& name, const NameRules& rules) {
  std::string valid;
  for (char c : name) {
    const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || std::strchr(rules.otherCharacters, c);
    // A NUL byte would pass strchr, which finds the terminator, so it is replaced here by name.
    valid += allowed && c != '\0' ? c : '_';
  }
  const bool startsWell = !valid.empty() && (std::isalpha(static_cast<unsigned char>(valid[0])) ||
                                             (rules.underscoreStarts && valid[0] == '_'));
  // An empty name becomes "V", and "1A" becomes "V1A".
  if (!startsWell) valid.insert(0, "V");
  // A reserved word first gets '_' after it ("BY" becomes "BY_"). If that is reserved as well, it
  // also gets a "V" before it.
  if (rules.reserved(valid)) valid += '_';
  if (rules.reserved(valid)) valid.insert(0, "V");
  // The cut comes after the added letters, so they count against the limit.
  if (valid.size() > rules.maxBytes) valid.resize(rules.maxBytes);
  // Checked after the cut, since a cut can leave a period at the end.
  if (!rules.periodEnds && valid.back() == '.') valid.back() = '_';
  return valid;
}

// "line" is taken first because every writer names its first variable so, and no column may take
// that name.
NameGiver::NameGiver(const NameRules& rules) : rules_(rules) { Take("line"); }

std::string NameGiver::Give(const std::string& name, std::vector<std::string>& notes) {
  const std::string valid = ValidName(name, rules_);
  std::string unique = valid;
  // Clashes are checked on Key, so under .sav "Age" and "AGE" clash. The suffix replaces the tail
  // when needed to stay within maxBytes: a 32-byte .dta name that clashes keeps 30 bytes plus
  // "_2".
  for (int n = 2; taken_.count(Key(unique)); ++n) {
    const std::string suffix = "_" + std::to_string(n);
    unique = valid.substr(0, rules_.maxBytes - suffix.size()) + suffix;
  }
  Take(unique);
  // Compared with the column's own name, so a replaced character and an added suffix each give a
  // note.
  if (unique != name) notes.push_back(name + ": name " + name + " is written as " + unique);
  return unique;
}

std::string NameGiver::Key(const std::string& name) const { return rules_.caseBlind ? Uppercase(name) : name; }

void NameGiver::Take(const std::string& name) { taken_.insert(Key(name)); }

std::string FileLabel(const std::string& label, size_t maxBytes, std::vector<std::string>& notes) {
  std::string cut = label;
  if (CutUtf8(cut, maxBytes)) notes.push_back("The file label is cut to " + std::to_string(maxBytes) + " bytes");
  return cut;
}

std::string VariableLabel(const DataColumn& column, std::vector<std::string>& notes) {
  std::string label = column.label;
  if (CutUtf8(label, kMaxVariableLabelBytes))
    notes.push_back(NoteName(column) + ": the label is cut to " + std::to_string(kMaxVariableLabelBytes) + " bytes");
  return label;
}

// cuts runs across calls, so a column's labels give one note with the total.
std::string CutValueLabel(std::string label, int& cuts) {
  if (CutUtf8(label, kMaxValueLabelBytes)) ++cuts;
  return label;
}

void NoteCutValueLabels(const DataColumn& column, int cuts, std::vector<std::string>& notes) {
  if (cuts > 0)
    notes.push_back(NoteName(column) + ": " + std::to_string(cuts) + " value label" +
                    Plural(static_cast<size_t>(cuts), " is", "s are") + " cut to " +
                    std::to_string(kMaxValueLabelBytes) + " bytes");
}

void NoteDroppedValueLabels(const DataColumn& column, size_t count, const std::string& why,
                            std::vector<std::string>& notes) {
  if (count > 0)
    notes.push_back(NoteName(column) + ": " + std::to_string(count) + " value label" + Plural(count, " is", "s are") +
                    " not written: " + why);
}

void NoteRangeLabels(const DataColumn& column, const char* format, std::vector<std::string>& notes) {
  const size_t count = column.rangeLabels.size();
  if (count > 0)
    notes.push_back(NoteName(column) + ": " + std::to_string(count) + " label" + Plural(count, "", "s") +
                    " of ranges of values " + Plural(count, "is", "are") + " not carried: " + format +
                    " labels single values only");
}

// SPSS allows F40.16 at most, and the width must hold the point and a digit before it.
std::string SavPrintFormat(const DataColumn& column) {
  // SPSS formats hold 16 decimals at most.
  const int decimals = std::clamp(column.decimals, 0, 16);
  // Counted in 64 bits: a dictionary may give a field as many columns as an int holds.
  const int64_t wanted = int64_t{column.width} + (decimals > 0 && !column.decimalsWritten ? 1 : 0);
  // At least decimals + 2 (a digit and the point) and at most 40. Width 3 with 4 written decimals
  // gives F6.4, and width 50 gives F40.
  const int64_t width = std::clamp<int64_t>(wanted, decimals > 0 ? decimals + 2 : 1, 40);
  return "F" + std::to_string(width) + "." + std::to_string(decimals);
}

size_t SavStringWidth(int width) {
  // A width below 1 still gives a one-byte string.
  return std::clamp<size_t>(static_cast<size_t>(std::max(width, 1)), 1, kMaxSavStringBytes);
}

std::vector<NumericLabel> SavNumberLabels(const DataColumn& column, std::vector<std::string>& notes) {
  std::vector<NumericLabel> labels;
  int cuts = 0;
  for (const NumericLabel& label : column.labels) labels.push_back({label.value, CutValueLabel(label.label, cuts)});
  NoteCutValueLabels(column, cuts, notes);
  // The blank field's label is only noted; the labels returned come from column.labels alone.
  if (!column.blankLabel.empty())
    notes.push_back(NoteName(column) + ": the label of a blank field as " + SpecialWord(column.blankMeans) +
                    " is not carried: .sav reads a blank as system-missing, which takes no label");
  return labels;
}

std::vector<TextLabel> SavTextLabels(const DataColumn& column, size_t stringWidth, std::vector<std::string>& notes) {
  if (column.textLabels.empty()) return {};
  // A string of 8 bytes keeps its labels. Anything wider drops them all, with one note.
  if (stringWidth > kMaxSavLabelledStringBytes) {
    NoteDroppedValueLabels(column, column.textLabels.size(), ".sav cannot label strings wider than 8 bytes", notes);
    return {};
  }
  std::vector<TextLabel> labels;
  int cuts = 0;
  for (const TextLabel& label : column.textLabels) labels.push_back({label.value, CutValueLabel(label.label, cuts)});
  NoteCutValueLabels(column, cuts, notes);
  return labels;
}

SavMissingValues SavMissing(const DataColumn& column, std::vector<std::string>& notes) {
  std::vector<const SpecialCode*> codes;
  for (const SpecialCode& code : column.specials) codes.push_back(&code);
  // A stable sort in the enum's order, so MISSING codes come before NOTAPPL and DEFAULT and keep
  // the dictionary's order within a kind. The earlier codes get the few places.
  std::stable_sort(codes.begin(), codes.end(),
                   [](const SpecialCode* a, const SpecialCode* b) { return a->kind < b->kind; });
  SavMissingValues missing;
  size_t left = codes.size();
  for (const SpecialCode* code : codes) {
    // The first range in that order takes the only range place. Later ranges stay in left and are
    // counted in the note.
    if (code->from != code->to && !missing.range) {
      missing.range = code;
      --left;
    }
  }
  const SpecialCode* range = missing.range;
  for (const SpecialCode* code : codes) {
    if (code->from != code->to) continue;
    // A single code inside the declared range, or already listed, is covered without a place of
    // its own.
    const bool inRange = range && code->from >= range->from && code->from <= range->to;
    const bool again = std::find(missing.values.begin(), missing.values.end(), code->from) != missing.values.end();
    if (inRange || again) {
      --left;
    } else if (missing.values.size() < (range ? 1u : 3u)) {
      missing.values.push_back(code->from);
      --left;
    }
  }
  if (left > 0)
    notes.push_back(NoteName(column) + ": " + std::to_string(left) + " special code" + Plural(left, " is", "s are") +
                    " not declared missing: .sav takes three missing values, or one range and one value");
  return missing;
}
