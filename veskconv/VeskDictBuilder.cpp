// VESK keeps the case identification of each level as a span of header columns; Travo
// wants it as items of a record of their own, so those come first, from the variables on
// the span and from made-up items for the columns no variable covers.
#include "veskconv/VeskDictBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "libs/util/ProgressDlg.h"
#include "veskconv/VeskText.h"
#include "veskconv/VeskValueSetBuilder.h"
#include "vesk/LevelIds.h"

using veskconv::LabelOrName;
using veskconv::VarName;
using veskconv::VarObject;

namespace {

int TruncToInt(double x) {
  if (!(x > -2147483648.0)) return x != x ? 0 : INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(std::trunc(x));
}

}  // namespace

VeskDictBuilder::VeskDictBuilder(CDataDict& dict, VeskValueSetBuilder& valueSets)
    : m_dict(dict), m_valueSets(valueSets) {}

// In the order of addition: a record goes before the items it was given copies of.
VeskDictBuilder::~VeskDictBuilder() {
  m_aIdRecords.clear();
  for (OwnedPtr& owned : m_owned) owned.reset();
}

const CDictRecord* VeskDictBuilder::RecordOf(const Sec* sec) const {
  auto found = m_records.find(sec);
  return found == m_records.end() ? nullptr : found->second;
}

void VeskDictBuilder::MakeDictHeader(Dic& dic) {
  m_dict.SetLabel(LabelOrName(dic.labels, 30, dic.dicName));
  m_dict.SetName(dic.dicName);
  m_dict.SetRecTypeStart(dic.recTypeLen == 0 ? 0 : dic.recTypeStart);
  m_dict.SetRecTypeLen(dic.recTypeLen);
  m_dict.SetPosRelative(false);
  m_dict.SetZeroFill(false);
  m_dict.SetDecChar(false);
}

int VeskDictBuilder::SymbolOf(Var* var) {
  m_aSymbols.push_back(var);
  return static_cast<int>(m_aSymbols.size());
}

Var* VeskDictBuilder::VarOfSymbol(int symbol) const {
  return symbol >= 1 && symbol <= static_cast<int>(m_aSymbols.size()) ? m_aSymbols[symbol - 1] : nullptr;
}

void VeskDictBuilder::PrepareIdItems(Dic& dic) {
  if (!dic.secs || dic.secs->count == 0) return;
  const std::vector<std::vector<LevelIdItem>> levels = LevelIdItems(dic);
  for (size_t i = 0; i < levels.size(); ++i) m_aIdRecords.push_back(Own(new CDictRecord));
  // The variables' items first, then the made-up ones: the items are numbered in that order.
  for (size_t i = 0; i < levels.size(); ++i) {
    for (const LevelIdItem& id : levels[i]) {
      if (!id.var) continue;
      m_idVars.insert(id.var);
      CDictItem item = MakeItemFromVar(id.var, id.var->start, nullptr);
      m_valueSets.MakeValueSet(item, id.var, id.var->labels);
      m_aIdRecords[i]->AddItem(std::move(item));
    }
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    for (const LevelIdItem& id : levels[i]) {
      if (!id.var) MakeIdItem(m_aIdRecords[i], static_cast<int>(i), id.part, id.start, id.len);
    }
  }
}

void VeskDictBuilder::MakeIdItem(CDictRecord* idRec, int levelIndex, int part, int start, int len) {
  const CString name = LevelIdName(levelIndex + 1, part);
  CString label = LevelIdLabel(levelIndex + 1, part);
  VarObject* var = Own(new VarObject(name, start, len));
  idRec->AddItem(MakeItemFromVar(var, start, &label));
}

CDictItem VeskDictBuilder::MakeItemFromVar(Var* var, int start, CString* label) {
  CDictItem item;
  item.SetSymbol(SymbolOf(var));
  CString text;
  if (label) {
    text = *label;
    text.TrimRight();
  } else {
    text = LabelOrName(var->labels, 60, CString());
  }
  item.SetLabel(text.IsEmpty() ? VarName(var) : text);
  item.SetName(VarName(var));
  const bool numeric = var->varType == 'N';
  item.SetDataType(numeric ? NumericType : AlphaType);
  item.SetItemType(Item);
  item.SetStart(start);
  item.SetLen(var->len);
  item.SetOccurs(1);
  item.SetDecimal(var->decimals);
  item.SetDecChar(numeric && var->decimals > 0);
  item.SetZeroFill(var->zeroFill != 0);
  return item;
}

CDictLevel* VeskDictBuilder::MakeLevel(int& levelNo, Sec* sec) {
  if (levelNo == sec->level) return nullptr;
  CDictLevel* level = Own(new CDictLevel);
  CString text;
  text.Format("LEVEL_%d", sec->level);
  level->SetName(text);
  text.Format("LEVEL%d", sec->level);
  level->SetLabel(text);
  level->SetIdItemsRec(m_aIdRecords[sec->level - 1]);
  levelNo = sec->level;
  return level;
}

void VeskDictBuilder::MakeRecords(Dic& dic, CProgressDlg* progress) {
  if (!dic.secs || dic.secs->count == 0) return;
  int levelNo = 0;
  CDictLevel* current = nullptr;
  for (uint16_t s = 0; s < dic.secs->count; ++s) {
    Sec* sec = dic.GetSec(static_cast<int>(s));
    const CString label = LabelOrName(sec->labels, 30, sec->name);
    // The dictionary stores a copy of a level: it is added while still empty, and its
    // records are built in the dictionary's copy, so that no record is ever held twice.
    if (CDictLevel* made = MakeLevel(levelNo, sec)) current = m_dict.GetLevel(m_dict.AddLevel(made));
    CString code = sec->code;
    code.TrimRight();
    const int len = sec->CalcSecLen();

    CDictRecord* rec = current ? NewRecordIn(*current) : Own(new CDictRecord);
    rec->SetLabel(label);
    rec->SetName(sec->name);
    rec->SetRecTypeVal(code);
    rec->SetRequired(sec->occ && sec->occ->lo >= 1.0);
    rec->SetMaxRecs(sec->occ ? TruncToInt(sec->occ->hi) : 1);
    rec->SetRecLen(len < 0 ? 0 : len);
    MakeItems(rec, sec, progress);
    m_records[sec] = rec;
  }
}

// A new empty record at the end of level, to be filled where it stands.
CDictRecord* VeskDictBuilder::NewRecordIn(CDictLevel& level) {
  const CDictRecord empty;
  return level.GetRecord(level.AddRecord(&empty));
}

void VeskDictBuilder::MakeItems(CDictRecord* rec, Sec* sec, CProgressDlg* progress) {
  if (!sec->vars) return;
  CDictItem* groupItem = nullptr;
  for (uint16_t v = 0; v < sec->vars->count; ++v) {
    Var* var = static_cast<Var*>((*sec->vars)[v]);
    if (m_idVars.count(var)) continue;  // already an identification item
    const bool member = sec->grp && sec->grp->vars && sec->grp->vars->count > 0 && var->varKind == 'M';
    if (member) sec->grp->GLen();
    CDictItem item = MakeItemFromVar(var, var->start, nullptr);
    if (member) {
      item.SetItemType(SubItem);
      if (!groupItem) {
        groupItem = Own(new CDictItem);
        groupItem->SetSymbol(item.GetSymbol());
        groupItem->SetName(sec->name + "_GROUP");
        groupItem->SetLabel("Item created from VESK Group");
        groupItem->SetDataType(AlphaType);
        groupItem->SetItemType(Item);
        groupItem->SetStart(sec->grp->start);
        groupItem->SetLen(sec->grp->len);
        groupItem->SetOccurs(sec->grp->nOcc);
        rec->AddItem(groupItem);
        groupItem->SetRecord(rec);
      }
    } else {
      groupItem = nullptr;  // a member after this starts a new group item
    }
    m_valueSets.MakeValueSet(item, var, var->labels);
    rec->AddItem(std::move(item));
    if (progress) progress->StepIt();
  }
}
