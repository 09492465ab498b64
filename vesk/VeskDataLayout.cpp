#include "vesk/VeskDataLayout.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "libs/util/CodePage.h"
#include "vesk/LevelIds.h"
#include "vesk/Vesk.h"
#include "vesk/VeskInspect.h"

namespace {

struct Column {
  Vax* vax;
  short occ;
};

// An identification column: read from the line itself, as VESK reads the field of its
// variable, so that it is the same in the tables of every section that holds it.
struct IdField {
  const Var* var = nullptr;  // null: columns no variable covers, read as text
  size_t offset = 0;         // 0-based
  int width = 0;
};

struct Section {
  Sec* sec = nullptr;
  std::vector<IdField> ids;  // the first columns of its table
  std::string code;  // what the record-type columns of its lines hold
  std::unique_ptr<Sex> sex;
  Lst vaxes;  // owns the variable buffers
  std::vector<Column> columns;
  uint16_t status = 0;  // the code that keeps it from being read, 0 when it is ready
};

std::string StatusText(int code) {
  std::string words = DescribeBufferStatus(code);
  if (words.empty()) words = DescribeVeskStatus(code);
  if (words.empty()) words = "an unknown failure";
  return words + " (status " + std::to_string(code) + ")";
}

bool CodedAsBlank(const Var* var) {
  return SameBits(var->missing, BLANK) || SameBits(var->notAppl, BLANK) || SameBits(var->dflt, BLANK);
}

// A code the variable defines: a number below the markers (the markers and BLANK mean none).
bool DefinesCode(double code) { return code < MARKER_MIN && !SameBits(code, BLANK); }

void AddSpecials(const Var* var, DataColumn& column) {
  const struct {
    double code;
    SpecialKind kind;
    const char* label;
  } codes[] = {{var->missing, SpecialKind::Missing, "Missing"},
               {var->notAppl, SpecialKind::NotAppl, "NotAppl"},
               {var->dflt, SpecialKind::Default, "Default"}};
  for (const auto& code : codes) {
    if (DefinesCode(code.code)) column.specials.push_back({code.kind, code.code, code.code, code.label});
  }
}

// What VESK does to a field beyond reading it at its columns: its transformations recode
// texts into numbers, and zero fill reads a blank field as 0. (How it reads the number
// itself, the column's veskNumbers says.)
std::string PositionProblem(const Var& var) {
  if (var.tras && var.tras->count > 0) return "its transformations recode the field's texts into numbers";
  if (var.zeroFill && var.varType == 'N') return "zero fill reads a blank field as 0";
  return {};
}

// A number VESK read for var (value, after its codes): a data value or a marker. blankField
// tells whether the field was blank, asked only for DEFAULT.
template <typename BlankField>
void SetNumberCell(const Var* var, double value, BlankField blankField, DataCell& cell) {
  if (SameBits(value, MISSING)) return cell.SetSpecial(SpecialKind::Missing, DefinesCode(var->missing), var->missing);
  if (SameBits(value, NOTAPPL)) return cell.SetSpecial(SpecialKind::NotAppl, DefinesCode(var->notAppl), var->notAppl);
  if (SameBits(value, DEFAULT)) {
    // A blank field that neither zero fill nor a code turned into something else is empty.
    if (!var->zeroFill && !CodedAsBlank(var) && blankField()) return cell.SetBlank();
    return cell.SetSpecial(SpecialKind::Default, DefinesCode(var->dflt), var->dflt);
  }
  cell.SetNumber(value);
}

void ReadNumber(const Column& c, DataCell& cell) {
  Vax* vax = c.vax;
  SetNumberCell(vax->var, vax->values[c.occ], [&] { return SameBits(vax->ReadRaw(c.occ), BLANK); }, cell);
}

// An identification field, blank beyond a short line's end; field is room for it.
void ReadIdField(std::string_view line, const IdField& id, const OemTextDecoder& decoder, std::string& field,
                 DataCell& cell) {
  field.assign(static_cast<size_t>(id.width), ' ');
  if (id.offset < line.size()) field.replace(0, std::min(field.size(), line.size() - id.offset), line.substr(id.offset, field.size()));
  const Var* var = id.var;
  if (!var || var->varType != 'N') return cell.SetText(field, decoder);
  const double raw = var->tras && var->tras->count > 0
                         ? ReadFieldTransformed(field.data(), id.width, var->decimals, var->varType, var->tras)
                         : ReadFieldNumber(field.data(), id.width, var->decimals);
  SetNumberCell(var, MapFieldValue(var, raw), [&] { return SameBits(raw, BLANK); }, cell);
}

// What the dictionary says of a variable's column, whatever its occurrence.
DataColumn VariableColumn(const Var& var, int width, int decimals) {
  DataColumn column;
  column.label = OemToHost(var.name);
  column.numeric = var.varType == 'N';
  column.width = std::max(1, width);
  column.decimals = column.numeric ? std::max(0, decimals) : 0;
  if (column.numeric) AddSpecials(&var, column);
  column.positionProblem = PositionProblem(var);
  column.veskNumbers = column.numeric;
  return column;
}

void ReadText(const Column& c, const OemTextDecoder& decoder, DataCell& cell) {
  const char* field = c.vax->Addr(c.occ);
  cell.SetText(field ? std::string_view(field, static_cast<size_t>(c.vax->len)) : std::string_view(), decoder);
}

class VeskDataLayout : public DataLayout {
 public:
  explicit VeskDataLayout(const VeskLayoutOptions& options) : options_(options) {}

  bool Load(const std::string& path, const std::string& shown, bool work, std::string& error) {
    InitSpecialValues();
    if (!LoadVeskFile(path, shown, work, dic_, error)) return false;
    const uint16_t sectionCount = dic_.secs ? dic_.secs->count : 0;
    if (sectionCount == 0) {
      error = "The VESK dictionary " + shown + " has no sections: no line can be read.";
      return false;
    }
    if (dic_.recTypeLen <= 0 && sectionCount > 1) {
      error = "The VESK dictionary " + shown + " has " + std::to_string(sectionCount) +
              " sections but no record-type columns: its lines cannot be told apart.";
      return false;
    }
    codeStart_ = dic_.recTypeLen > 0 ? dic_.recTypeStart - 1L : 0;
    codeLen_ = std::max<long>(0, dic_.recTypeLen);
    if (codeLen_ > 0) {
      recordTypeStart_ = static_cast<int>(codeStart_ + 1);
      recordTypeLength_ = static_cast<int>(codeLen_);
    }
    if (codeLen_ > 0) lineBytes_ = static_cast<size_t>(std::max<long>(0, codeStart_ + codeLen_));
    if (options_.identification) levelIds_ = LevelIdItems(dic_);
    for (uint16_t i = 0; i < sectionCount; ++i) AddSection(static_cast<Sec*>(dic_.secs->NodeAt(i)->obj));
    return true;
  }

  size_t LineBytes() const override { return std::max<size_t>(1, lineBytes_); }

  int TableOf(std::string_view line) const override {
    if (codeLen_ == 0) return 0;
    for (size_t t = 0; t < sections_.size(); ++t) {
      if (HasCode(line, sections_[t]->code)) return static_cast<int>(t);
    }
    return -1;
  }

  std::string RecordTypeOf(std::string_view line) const override {
    std::string code(static_cast<size_t>(codeLen_), ' ');
    for (long k = 0; k < codeLen_; ++k) {
      const long col = codeStart_ + k;
      if (col >= 0 && static_cast<size_t>(col) < line.size()) code[static_cast<size_t>(k)] = line[static_cast<size_t>(col)];
    }
    return code;
  }

  void ReadLine(int table, std::string_view line, std::vector<DataCell>& cells) override {
    Section& s = *sections_[static_cast<size_t>(table)];
    Sex& sex = *s.sex;
    char* record = sex.Addr(0);
    const size_t length = static_cast<size_t>(sex.secLen);
    const size_t n = std::min(length, line.size());
    std::memcpy(record, line.data(), n);
    std::memset(record + n, ' ', length - n);  // a short line reads as blank beyond its end
    sex.numOcc = 0;
    sex.UpdateOcc(0);
    for (uint16_t i = 0; i < s.vaxes.count; ++i) static_cast<Vax*>(s.vaxes.NodeAt(i)->obj)->CharToDouble();
    const size_t ids = s.ids.size();
    cells.resize(ids + s.columns.size());
    for (size_t i = 0; i < ids; ++i) ReadIdField(line, s.ids[i], decoder_, field_, cells[i]);
    for (size_t i = 0; i < s.columns.size(); ++i) {
      const Column& c = s.columns[i];
      if (c.vax->varType == 'N')
        ReadNumber(c, cells[ids + i]);
      else
        ReadText(c, decoder_, cells[ids + i]);
    }
  }

  std::string TableProblem(int table) const override {
    const uint16_t status = sections_[static_cast<size_t>(table)]->status;
    return status == 0 ? std::string() : StatusText(status);
  }

  const char* TableWord() const override { return "section"; }

 private:
  bool HasCode(std::string_view line, const std::string& code) const {
    for (long k = 0; k < codeLen_; ++k) {
      const long col = codeStart_ + k;
      const char c = col >= 0 && static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)] : ' ';
      if (c != code[static_cast<size_t>(k)]) return false;
    }
    return true;
  }

  void AddSection(Sec* sec) {
    auto s = std::make_unique<Section>();
    s->sec = sec;
    DataTable table;
    table.name = OemToHost(std::string(sec->name));
    table.label = table.name;
    if (options_.describeTable) options_.describeTable(table.name, table);
    if (options_.identification) AddIdColumns(*s, table);
    Build(*s, table);
    table.recordType = s->code;
    if (s->status == 0) lineBytes_ = std::max(lineBytes_, static_cast<size_t>(s->sex->secLen));
    tables_.push_back(std::move(table));
    sections_.push_back(std::move(s));
  }

  // The identification columns of the section's level and of the levels above it, each name
  // once: where a name repeats (a variable repeated in each section of a level), its first
  // item in section order gives the column.
  void AddIdColumns(Section& s, DataTable& table) {
    std::set<std::string> named;
    for (int level = 1; level <= s.sec->level && level <= static_cast<int>(levelIds_.size()); ++level) {
      for (const LevelIdItem& id : levelIds_[static_cast<size_t>(level - 1)]) {
        const std::string name = id.var ? OemToHost(id.var->name) : LevelIdName(level, id.part);
        if (id.len <= 0 || id.start <= 0 || !named.insert(name).second) continue;
        DataColumn column;
        if (id.var) {
          column = VariableColumn(*id.var, id.len, id.var->decimals);
        } else {
          column.label = LevelIdLabel(level, id.part);
          column.numeric = false;
          column.width = id.len;
        }
        column.name = column.item = name;
        column.start = id.start;
        column.identifies = true;
        if (options_.describeColumn) options_.describeColumn({std::string(), level, name}, column);
        s.ids.push_back({id.var, static_cast<size_t>(id.start - 1), id.len});
        lineBytes_ = std::max(lineBytes_, static_cast<size_t>(id.start - 1 + id.len));
        table.columns.push_back(std::move(column));
      }
    }
  }

  void Build(Section& s, DataTable& table) {
    Sec* sec = s.sec;
    s.code.assign(static_cast<size_t>(codeLen_), ' ');
    for (long k = 0; k < codeLen_ && k < 3; ++k) s.code[static_cast<size_t>(k)] = sec->code[k];
    s.sex = std::make_unique<Sex>(sec);
    if (s.sex->status != Sex::kOk) return Fail(s, table, s.sex->status);
    for (uint16_t i = 0; sec->vars && i < sec->vars->count; ++i) {
      Var* var = static_cast<Var*>(sec->vars->NodeAt(i)->obj);
      // The section's identification variables are among its identification columns.
      if (options_.identification && OverlapsLevelId(dic_, var)) continue;
      Vax* vax = new Vax(var, s.sex.get());
      s.vaxes.Put(var->name, vax);
      if (vax->status != Vax::kOk) return Fail(s, table, vax->status);
      AddColumns(s, table, vax);
    }
  }

  // The section cannot be read: its table has no columns.
  static void Fail(Section& s, DataTable& table, uint16_t status) {
    s.status = status;
    table.columns.clear();
    s.columns.clear();
    s.ids.clear();
  }

  void AddColumns(Section& s, DataTable& table, Vax* vax) const {
    const Var* var = vax->var;
    DataColumn column = VariableColumn(*var, vax->len, vax->decimals);
    const std::string name = OemToHost(var->name);
    if (options_.describeColumn) options_.describeColumn({table.name, 0, name}, column);
    const short count = var->varKind != 'S' ? vax->Count() : 1;
    for (short k = 0; k < count; ++k) {
      s.columns.push_back({vax, k});
      DataColumn occurrence = column;
      occurrence.start = StartOf(s, vax, k);
      occurrence.name = var->varKind != 'S' ? name + "_" + std::to_string(k + 1) : name;
      occurrence.item = name;
      table.columns.push_back(std::move(occurrence));
    }
  }

  // The 1-based column of an occurrence's field in the section's line.
  static int StartOf(Section& s, Vax* vax, short occurrence) {
    const char* field = vax->Addr(occurrence);
    const char* line = s.sex->Addr(0);
    return field && line && field >= line ? static_cast<int>(field - line) + 1 : 0;
  }

  VeskLayoutOptions options_;
  OemTextDecoder decoder_;  // used while the columns are made
  std::string field_;       // room for an identification field
  std::vector<std::vector<LevelIdItem>> levelIds_;
  Dic dic_;
  std::vector<std::unique_ptr<Section>> sections_;
  long codeStart_ = 0, codeLen_ = 0;
  size_t lineBytes_ = 1;
};

}  // namespace

std::unique_ptr<DataLayout> MakeVeskDataLayout(const std::string& path, const std::string& shown, bool work,
                                               std::string& error, const VeskLayoutOptions& options) {
  auto layout = std::make_unique<VeskDataLayout>(options);
  if (!layout->Load(path, shown, work, error)) return nullptr;
  return layout;
}
