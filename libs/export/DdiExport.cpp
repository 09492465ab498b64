// The DDI Codebook 2.5 of a dictionary: one fileDscr for the data file (its record types as
// recGrp elements, told apart by a variable at the record-type columns) and one var per column
// of the data, with its position, decimals, labels, categories and missing codes, so that a
// reader can split the file by positions alone and get the values `data` writes.
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"
#include "libs/util/CodePage.h"
#include "libs/util/FileNames.h"
#include "libs/util/TextTools.h"

namespace {

constexpr const char* kNamespace = "ddi:codebook:2_5";
constexpr const char* kFileId = "F1";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

using Attributes = std::vector<std::pair<const char*, std::string>>;

// A character XML 1.0 has no place for: C0 controls other than tab, line feed and carriage
// return.
bool ForbiddenInXml(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// True when text is a well-formed UTF-8 text of characters XML 1.0 takes. U+FFFE and U+FFFF
// are no characters in XML either.
bool FitsXml(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    if (length == 0 || (length == 1 && ForbiddenInXml(static_cast<unsigned char>(text[i])))) return false;
    if (text.substr(i, length) == "\xEF\xBF\xBE" || text.substr(i, length) == "\xEF\xBF\xBF") return false;
    i += length;
  }
  return true;
}

// text as XML 1.0 can hold it: each byte that is not well-formed UTF-8 and each character XML
// forbids as U+FFFD.
std::string XmlCharacters(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    const std::string_view character = text.substr(i, std::max<size_t>(length, 1));
    if (length == 0 || !FitsXml(character))
      out += kReplacement;
    else
      out += character;
    i += character.size();
  }
  return out;
}

// text (fit for XML) escaped as element content or, with attribute, as an attribute value.
// A carriage return is written as a reference, as parsers turn a literal one into a line
// feed; in an attribute line feeds and tabs too, as parsers turn them into blanks.
std::string Escaped(std::string_view text, bool attribute) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      default: out += c;
    }
  }
  return out;
}

// A number as its shortest exact decimal text, without an exponent: "12.5", "-3", "1000000".
std::string NumberText(double value) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Whole numbers of any size (a code of 1e300 is one); no cast, which a huge value would
// make undefined.
bool IsInteger(double value) { return std::isfinite(value) && std::trunc(value) == value; }

// A range of ordinary values with its label, as a layout describes it: "1-20 Number of rooms".
struct ValueRange {
  double from = 0, to = 0;
  std::string label;
};

bool ParseNumber(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// The range a range label of a numeric item names; false when it names none.
bool ParseValueRange(const std::string& text, ValueRange& range) {
  const size_t dash = text.find('-', 1);  // past a sign of the first code
  if (dash == std::string::npos) return false;
  const size_t blank = text.find(' ', dash + 1);
  const std::string_view rest = std::string_view(text).substr(dash + 1, blank - std::min(blank, dash + 1));
  if (!ParseNumber(std::string_view(text).substr(0, dash), range.from) || !ParseNumber(rest, range.to)) return false;
  range.label = blank == std::string::npos ? std::string() : text.substr(blank + 1);
  return true;
}

// The special code that covers value, or nullptr.
const SpecialCode* SpecialOf(const DataColumn& column, double value) {
  for (const SpecialCode& code : column.specials) {
    if (code.Covers(value)) return &code;
  }
  return nullptr;
}

class DdiWriter {
 public:
  explicit DdiWriter(const ExportSource& source) : source_(source), layout_(source.layout) {}

  ExportText Write() {
    notes_ = PositionNotes(layout_);
    ListRecordTypes();
    xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Open(0, "codeBook", {{"version", "2.5"}, {"xmlns", kNamespace}});
    StudyDescription();
    FileDescription();
    DataDescription();
    Close(0, "codeBook");
    return {std::move(xml_), std::move(notes_)};
  }

 private:
  // --- The document's pieces.

  void StudyDescription() {
    subject_ = "the dictionary's label";
    std::string title = layout_.Label();
    if (title.empty()) title = FileNamePart(source_.dataPath);
    Open(1, "stdyDscr");
    Open(2, "citation");
    Open(3, "titlStmt");
    Element(4, "titl", {}, title);
    Close(3, "titlStmt");
    Close(2, "citation");
    Close(1, "stdyDscr");
  }

  void FileDescription() {
    subject_ = "the data file's name";
    Open(1, "fileDscr", {{"ID", kFileId}});
    Open(2, "fileTxt");
    Element(3, "fileName", {}, source_.dataPath);
    const bool oneTable = layout_.Tables().size() == 1;
    Open(3, "fileStrc", {{"type", oneTable ? "rectangular" : "hierarchical"}});
    for (size_t t = 0; t < layout_.Tables().size(); ++t) RecordGroup(t);
    Close(3, "fileStrc");
    Element(3, "fileType", {{"charset", source_.codePage}}, "fixed-width text");
    Close(2, "fileTxt");
    Close(1, "fileDscr");
  }

  void RecordGroup(size_t t) {
    const DataTable& table = layout_.Tables()[t];
    subject_ = table.name;
    Attributes attributes = {{"ID", UniqueId("R_", table.name)}};
    if (HasRecordType()) {
      attributes.emplace_back("rectype", RecordTypeText(table));
      attributes.emplace_back("rtypeloc", std::to_string(layout_.RecordTypeStart()));
      attributes.emplace_back("rtypewidth", std::to_string(layout_.RecordTypeLength()));
      attributes.emplace_back("rtypevtype", "character");
      attributes.emplace_back("recidvar", RecordTypeVariableName(layout_));
    }
    std::string keys;
    for (const DataColumn& column : table.columns) {
      if (column.identifies) keys += (keys.empty() ? "" : " ") + VariableId(column);
    }
    if (!keys.empty()) attributes.emplace_back("keyvar", keys);
    if (table.label.empty()) {
      Element(4, "recGrp", attributes);
      return;
    }
    Open(4, "recGrp", attributes);
    Element(5, "labl", {}, table.label);
    Close(4, "recGrp");
  }

  void DataDescription() {
    Open(1, "dataDscr");
    if (HasRecordType()) RecordTypeVariable();
    for (const ExportVariable& variable : VariablesOf(layout_)) Variable(variable);
    Close(1, "dataDscr");
  }

  // The variable at the record-type columns: the recGrp elements name it as their recidvar.
  void RecordTypeVariable() {
    const std::string name = RecordTypeVariableName(layout_);
    subject_ = name;
    std::vector<size_t> every(layout_.Tables().size());
    for (size_t t = 0; t < every.size(); ++t) every[t] = t;
    Open(2, "var", {{"ID", UniqueId("V_", name)}, {"name", name}, {"files", kFileId},
                    {"rectype", RecordTypeList(every)}, {"dcml", "0"}, {"intrvl", "discrete"}});
    Location(layout_.RecordTypeStart(), layout_.RecordTypeLength());
    Element(3, "labl", {}, "Record type");
    for (const DataTable& table : layout_.Tables()) {
      Open(3, "catgry");
      Element(4, "catValu", {}, RecordTypeText(table));
      if (!table.label.empty()) Element(4, "labl", {}, table.label);
      Close(3, "catgry");
    }
    Element(3, "varFormat", {{"type", "character"}});
    Close(2, "var");
  }

  void Variable(const ExportVariable& variable) {
    const DataColumn& column = *variable.column;
    subject_ = NoteName(column);
    Attributes attributes = {{"ID", VariableId(column)}, {"name", column.name}, {"files", kFileId}};
    if (HasRecordType()) attributes.emplace_back("rectype", RecordTypeList(variable.tables));
    // A field that holds its decimal point is read as written: no decimals are implied.
    const int implied = column.decimalsWritten ? 0 : column.decimals;
    attributes.emplace_back("dcml", std::to_string(implied));
    attributes.emplace_back("intrvl", column.numeric && column.decimals > 0 ? "contin" : "discrete");
    Open(2, "var", attributes);
    Location(column.start, column.width);
    if (!column.label.empty()) Element(3, "labl", {}, column.label);
    if (column.numeric) {
      ValidRanges(column);
      SpecialRanges(column);
    } else {
      NoteTextRanges(column);
    }
    if (!column.note.empty()) Element(3, "txt", {}, column.note);
    if (column.numeric)
      NumericCategories(column);
    else
      TextCategories(column);
    Element(3, "varFormat", {{"type", column.numeric ? "numeric" : "character"}});
    Close(2, "var");
  }

  void Location(int64_t start, int64_t width) {
    Element(3, "location", {{"StartPos", std::to_string(start)}, {"EndPos", std::to_string(start + width - 1)},
                            {"width", std::to_string(width)}});
  }

  // Ranges of ordinary values with their labels, as valrng.
  void ValidRanges(const DataColumn& column) {
    size_t dropped = 0;
    for (const std::string& text : column.rangeLabels) {
      ValueRange range;
      if (!ParseValueRange(text, range)) {
        ++dropped;
        continue;
      }
      Range(column, "valrng", range.from, range.to, range.label);
    }
    if (dropped > 0)
      notes_.push_back(NoteName(column) + ": " + std::to_string(dropped) + " label" + (dropped == 1 ? "" : "s") +
                       " of ranges of values not carried: their codes are not numbers");
  }

  // Ranges of special codes, as invalrng: DDI's categories hold single values.
  void SpecialRanges(const DataColumn& column) {
    for (const SpecialCode& code : column.specials) {
      if (code.from != code.to) Range(column, "invalrng", code.from, code.to, code.label);
    }
  }

  void Range(const DataColumn& column, const char* tag, double from, double to, const std::string& label) {
    const bool integers = column.decimals == 0 && IsInteger(from) && IsInteger(to);
    Open(3, tag);
    Element(4, "range", {{"UNITS", integers ? "INT" : "REAL"}, {"min", NumberText(from)}, {"max", NumberText(to)}});
    if (!label.empty()) Element(4, "key", {}, label);
    Close(3, tag);
  }

  void NoteTextRanges(const DataColumn& column) {
    const size_t count = column.rangeLabels.size();
    if (count > 0)
      notes_.push_back(NoteName(column) + ": " + std::to_string(count) + " label" + (count == 1 ? "" : "s") +
                       " of ranges of texts not carried: DDI gives ranges of numbers only");
  }

  // One catgry per labelled value, and per special code without a label of its own; the
  // special ones are missing="Y", with the word `data` writes for them as missType.
  void NumericCategories(const DataColumn& column) {
    std::set<double> labelled;
    for (const NumericLabel& label : column.labels) {
      labelled.insert(label.value);
      const SpecialCode* code = SpecialOf(column, label.value);
      Category(NumberText(label.value), label.label, code ? code->kind : SpecialKind::None);
    }
    for (const SpecialCode& code : column.specials) {
      if (code.from == code.to && !labelled.count(code.from)) Category(NumberText(code.from), code.label, code.kind);
    }
    // A blank field's code: a category of no value, which is what a reader gets of the field.
    if (column.blankMeans != SpecialKind::None) Category("", column.blankLabel, column.blankMeans);
  }

  void TextCategories(const DataColumn& column) {
    for (const TextLabel& label : column.textLabels) Category(label.value, label.label, SpecialKind::None);
  }

  void Category(const std::string& value, const std::string& label, SpecialKind special) {
    Attributes attributes;
    if (special != SpecialKind::None) attributes = {{"missing", "Y"}, {"missType", SpecialWord(special)}};
    Open(3, "catgry", attributes);
    Element(4, "catValu", {}, value);
    if (!label.empty()) Element(4, "labl", {}, label);
    Close(3, "catgry");
  }

  // --- Record types.

  bool HasRecordType() const { return layout_.RecordTypeLength() > 0; }

  // A table's record type as a reader of the data file in its code page sees it.
  static std::string RecordTypeText(const DataTable& table) { return OemToHost(table.recordType); }

  // DDI lists a variable's record types by their values, separated by blanks: a record type
  // is listed trimmed, and one that is blank, holds a blank inside or is another's when
  // trimmed cannot be listed.
  void ListRecordTypes() {
    if (!HasRecordType()) return;
    std::map<std::string, int> uses;
    for (const DataTable& table : layout_.Tables()) ++uses[Trimmed(RecordTypeText(table))];
    for (const DataTable& table : layout_.Tables()) {
      const std::string value = Trimmed(RecordTypeText(table));
      const bool listable = !value.empty() && value.find(' ') == std::string::npos && uses[value] == 1;
      listed_.push_back(listable ? value : std::string());
      if (!listable)
        notes_.push_back(table.name + ": record type '" + RecordTypeText(table) +
                         "' not listed in its variables' rectype: DDI separates record types by blanks, and it " +
                         (value.empty() ? "is blank" : uses[value] > 1 ? "is another record type's when trimmed"
                                                                       : "holds a blank") +
                         " (its recGrp holds it as it stands)");
    }
  }

  static std::string Trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::string RecordTypeList(const std::vector<size_t>& tables) const {
    std::string list;
    for (size_t t : tables) {
      if (!listed_[t].empty()) list += (list.empty() ? "" : " ") + listed_[t];
    }
    return list;
  }

  // --- Identifiers: unique NCNames made of a prefix and the name's ASCII letters, digits,
  // '-', '.' and '_' (others as '_').

  std::string UniqueId(const char* prefix, const std::string& name) {
    std::string id = prefix;
    for (char c : name) {
      const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_';
      id += fits ? c : '_';
    }
    std::string unique = id;
    for (int k = 2; !ids_.insert(unique).second; ++k) unique = id + "." + std::to_string(k);
    return unique;
  }

  // The ID of a column's var: an identification column's is the same in every table it is
  // in (each table holds a copy of it).
  std::string VariableId(const DataColumn& column) {
    if (column.identifies) return IdOnce(identificationIds_, column.name, column.name);
    return IdOnce(columnIds_, &column, column.name);
  }

  template <typename Key>
  std::string IdOnce(std::map<Key, std::string>& ids, const Key& key, const std::string& name) {
    auto found = ids.find(key);
    if (found == ids.end()) found = ids.emplace(key, UniqueId("V_", name)).first;
    return found->second;
  }

  // --- XML.

  // text fit for XML; what it cannot hold is replaced, and named in a note about subject_.
  std::string Fit(const std::string& text) {
    if (FitsXml(text)) return text;
    if (replacedFor_.insert(subject_).second)
      notes_.push_back(subject_ +
                       ": control characters or bytes that are not UTF-8 replaced by U+FFFD: XML cannot hold them");
    return XmlCharacters(text);
  }

  std::string Tag(const char* name, const Attributes& attributes) {
    std::string tag = std::string("<") + name;
    for (const auto& [key, value] : attributes)
      tag += std::string(" ") + key + "=\"" + Escaped(Fit(value), true) + "\"";
    return tag;
  }

  void Indent(int depth) { xml_.append(static_cast<size_t>(depth) * 2, ' '); }

  void Open(int depth, const char* name, const Attributes& attributes = {}) {
    Indent(depth);
    xml_ += Tag(name, attributes) + ">\n";
  }

  void Close(int depth, const char* name) {
    Indent(depth);
    xml_ += std::string("</") + name + ">\n";
  }

  void Element(int depth, const char* name, const Attributes& attributes) {
    Indent(depth);
    xml_ += Tag(name, attributes) + "/>\n";
  }

  void Element(int depth, const char* name, const Attributes& attributes, const std::string& text) {
    Indent(depth);
    xml_ += Tag(name, attributes) + ">" + Escaped(Fit(text), false) + "</" + name + ">\n";
  }

  const ExportSource& source_;
  const DataLayout& layout_;
  std::string xml_;
  std::vector<std::string> notes_;
  std::vector<std::string> listed_;  // per table: its record type as var rectype lists it, or empty
  std::set<std::string> ids_;
  std::map<std::string, std::string> identificationIds_;  // by name
  std::map<const DataColumn*, std::string> columnIds_;
  std::string subject_;              // what the text written now belongs to, for notes
  std::set<std::string> replacedFor_;
};

}  // namespace

ExportText ExportDdi(const ExportSource& source) { return DdiWriter(source).Write(); }
