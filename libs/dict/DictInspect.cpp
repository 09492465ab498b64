/*
 * Describes a loaded data dictionary either as JSON or as indented plain text, as
 * DescribeDictionary chooses. The JSON path walks the dictionary, its levels, each level's
 * id-items record and other records, their items, value sets, values and pairs, taking each
 * object's plain fields from the per-type list FieldsOf gives. The loops over levels, records and
 * items stop once the writer no longer reports Good, though the open arrays and objects are still
 * ended. The text path streams the dictionary and level headings directly and builds each record,
 * with all its items, in one reused string that is written with a single call.
 */
#include "libs/dict/DictInspect.h"

#include "libs/dict/DataDict.h"
#include "libs/dict/DictFields.h"
#include "libs/util/JsonStream.h"
#include "libs/util/TextTools.h"

namespace {

// The object's fields that the JSON shows, in the list's order.
template <typename T>
void WriteFieldsJson(const T& object, CJsonStreamWriter& w) {
  for (const DictField<T>& field : FieldsOf<T>()) {
    // Fields with an empty JSON name are kept out of the JSON.
    if (field.json.empty()) continue;
    switch (field.kind) {
      case FieldKind::Text: w.Field(field.json, field.text(object)); break;
      // A flag is stored as a number and shown as true for any nonzero value, false for zero.
      case FieldKind::Flag: w.Field(field.json, field.number(object) != 0); break;
      case FieldKind::Number:
      case FieldKind::Choice: w.Field(field.json, field.number(object)); break;
    }
  }
}

void WriteValueJson(const CDictValue& value, CJsonStreamWriter& w) {
  w.BeginObject();
  WriteFieldsJson(value, w);
  w.Key("pairs");
  w.BeginArray();
  for (int i = 0; i < value.GetNumVPairs(); ++i) {
    w.BeginObject();
    WriteFieldsJson(*value.GetVPair(i), w);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

void WriteVSetJson(const CDictVSet& vset, CJsonStreamWriter& w) {
  w.BeginObject();
  WriteFieldsJson(vset, w);
  w.Key("values");
  w.BeginArray();
  for (int i = 0; i < vset.GetNumValues(); ++i) WriteValueJson(*vset.GetValue(i), w);
  w.EndArray();
  w.EndObject();
}

void WriteItemJson(const CDictItem& item, CJsonStreamWriter& w) {
  w.BeginObject();
  WriteFieldsJson(item, w);
  w.Key("valueSets");
  w.BeginArray();
  for (int i = 0; i < item.GetNumVSets(); ++i) WriteVSetJson(*item.GetVSet(i), w);
  w.EndArray();
  w.EndObject();
}

void WriteRecordJson(const CDictRecord& record, CJsonStreamWriter& w) {
  w.BeginObject();
  WriteFieldsJson(record, w);
  w.Key("items");
  w.BeginArray();
  // Checking Good here stops after the item being written when the writer fails; the value sets
  // inside an item are not checked.
  for (int i = 0; i < record.GetNumItems() && w.Good(); ++i) WriteItemJson(*record.GetItem(i), w);
  w.EndArray();
  w.EndObject();
}

// Only the three special value types get a word; any other type gives an empty text.
const char* ValueTypeName(VALUE_TYPE type) {
  switch (type) {
    case MissingType: return "missing";
    case NotAppType: return "not applicable";
    case DefaultType: return "default";
    default: return "";
  }
}

// The text is made in a string and written a record at a time: a stream's formatted
// output per field costs more than making the text.
void Append(std::string& out, int number) { out += std::to_string(number); }

// Labels are quoted with '"' and codes and record types with '\'', so the two stay apart on a
// line.
void AppendQuoted(std::string& out, std::string_view text, char quote) {
  out += quote;
  AppendVisibleText(out, text);
  out += quote;
}

void AppendItemText(const CDictItem& item, std::string& out) {
  out += "      ";
  // For example, an item AGE labelled Age at start 10, length 3, numeric, no decimals and occurs 1
  // gives `      Item AGE  "Age"  start 10, length 3, numeric` and nothing more.
  out += item.GetItemType() == SubItem ? "Subitem " : "Item ";
  AppendVisibleText(out, item.GetName());
  out += "  ";
  AppendQuoted(out, item.GetLabel(), '"');
  out += "  start ";
  Append(out, item.GetStart());
  out += ", length ";
  Append(out, item.GetLen());
  out += item.GetDataType() == NumericType ? ", numeric" : ", alpha";
  if (item.GetDecimal() > 0) {
    out += ", ";
    Append(out, item.GetDecimal());
    out += " decimals";
  }
  if (item.GetDecChar()) out += ", decimal character";
  // An occurrence count of 1 is the usual case and is left out.
  if (item.GetOccurs() != 1) {
    out += ", occurs ";
    Append(out, item.GetOccurs());
  }
  out += '\n';
  for (int s = 0; s < item.GetNumVSets(); ++s) {
    const CDictVSet* vset = item.GetVSet(s);
    out += "        Value set ";
    AppendVisibleText(out, vset->GetName());
    out += "  ";
    AppendQuoted(out, vset->GetLabel(), '"');
    out += '\n';
    for (int v = 0; v < vset->GetNumValues(); ++v) {
      const CDictValue* value = vset->GetValue(v);
      out += "          ";
      for (int p = 0; p < value->GetNumVPairs(); ++p) {
        const CDictVPair* pair = value->GetVPair(p);
        if (p) out += ", ";
        AppendQuoted(out, pair->GetFrom(), '\'');
        // A pair with an empty To is a single code and prints as 'X'; otherwise it prints as
        // 'A':'B'.
        if (!pair->GetTo().empty()) {
          out += ':';
          AppendQuoted(out, pair->GetTo(), '\'');
        }
      }
      out += "  ";
      AppendQuoted(out, value->GetLabel(), '"');
      // Only special values show their name and value type in brackets after the label.
      if (value->IsSpecial()) {
        out += "  [";
        AppendVisibleText(out, value->GetName());
        out += ", ";
        out += ValueTypeName(value->GetValueType());
        out += ']';
      }
      out += '\n';
    }
  }
}

// The caller's buffer is cleared rather than made anew, so its capacity carries over from one
// record to the next.
void WriteRecordText(const CDictRecord& record, const char* heading, std::string& text, std::ostream& out) {
  text.clear();
  text += "    ";
  text += heading;
  text += ' ';
  AppendVisibleText(text, record.GetName());
  text += "  ";
  AppendQuoted(text, record.GetLabel(), '"');
  if (!record.GetRecTypeVal().empty()) {
    text += "  type ";
    AppendQuoted(text, record.GetRecTypeVal(), '\'');
  }
  // The heading line ends with the record's item count, and then each item's lines follow.
  text += record.GetRequired() ? "  required" : "  optional";
  text += ", max ";
  Append(text, record.GetMaxRecs());
  text += ", length ";
  Append(text, record.GetRecLen());
  text += ", ";
  Append(text, record.GetNumItems());
  text += " items\n";
  for (int i = 0; i < record.GetNumItems(); ++i) AppendItemText(*record.GetItem(i), text);
  // The whole record goes to the stream in one write, however many items it has.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

void WriteDictJson(const CDataDict& dict, CJsonStreamWriter& w) {
  w.BeginObject();
  // The format marker comes first, ahead of the dictionary's own fields.
  w.Field("format", "travo-dictionary");
  WriteFieldsJson(dict, w);
  w.Key("levels");
  w.BeginArray();
  for (int l = 0; l < dict.GetNumLevels() && w.Good(); ++l) {
    const CDictLevel* level = dict.GetLevel(l);
    w.BeginObject();
    WriteFieldsJson(*level, w);
    w.Key("idItems");
    // The id-items record is written as a single object under idItems, apart from the records
    // array.
    WriteRecordJson(*level->GetIdItemsRec(), w);
    w.Key("records");
    w.BeginArray();
    for (int r = 0; r < level->GetNumRecords() && w.Good(); ++r) WriteRecordJson(*level->GetRecord(r), w);
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  // Finish is called only after every array and object has been closed.
  w.Finish();
}

void WriteDictText(const CDataDict& dict, std::ostream& out) {
  out << "Travo dictionary " << VisibleText(dict.GetName()) << "  \"" << VisibleText(dict.GetLabel()) << "\"\n"
      << "  record type: start " << dict.GetRecTypeStart() << ", length " << dict.GetRecTypeLen() << '\n'
      << "  positions " << (dict.GetPosRelative() ? "relative" : "absolute") << ", zero fill "
      << (dict.GetZeroFill() ? "on" : "off") << ", decimal character " << (dict.GetDecChar() ? "on" : "off") << '\n';
  // A note line is written only when the note is not empty.
  if (!dict.GetNote().empty()) out << "  note: " << VisibleText(dict.GetNote()) << '\n';
  for (int l = 0; l < dict.GetNumLevels(); ++l) {
    const CDictLevel* level = dict.GetLevel(l);
    out << "  Level " << VisibleText(level->GetName()) << "  \"" << VisibleText(level->GetLabel()) << "\"\n";
    std::string text;  // one record's, its buffer used again for the next
    WriteRecordText(*level->GetIdItemsRec(), "Id items", text, out);
    // The id items come before the level's records, under the heading "Id items".
    for (int r = 0; r < level->GetNumRecords(); ++r) WriteRecordText(*level->GetRecord(r), "Record", text, out);
  }
}

void DescribeDictionary(const CDataDict& dict, bool json, std::ostream& out) {
  // A writer is made only for JSON, and it exists just for this one description.
  if (json) {
    CJsonStreamWriter writer(out);
    WriteDictJson(dict, writer);
  } else {
    WriteDictText(dict, out);
  }
}
