/*
 * Builds what the exports share from a layout: one variable per column, where an identification
 * column found in several tables is a single variable listing all of them; a record-type variable
 * name no column uses; and notes on fields whose values change when read by their columns alone,
 * which depend on whether the reader follows VESK's number rules.
 */
#include "libs/export/ExportModel.h"

#include <map>
#include <set>

std::vector<ExportVariable> VariablesOf(const DataLayout& layout) {
  std::vector<ExportVariable> variables;
  std::map<std::string, size_t> identifying;  // an identification column's name -> its variable
  const std::vector<DataTable>& tables = layout.Tables();
  for (size_t t = 0; t < tables.size(); ++t) {
    for (const DataColumn& column : tables[t].columns) {
      if (column.identifies) {
        // The first table holding an identification name creates the variable and later ones only
        // add their index: ID in tables 0 and 2 gives one variable with tables {0, 2}.
        auto [it, added] = identifying.emplace(column.name, variables.size());
        if (!added) {
          variables[it->second].tables.push_back(t);
          continue;
        }
      }
      variables.push_back({&column, {t}});
    }
  }
  return variables;
}

std::string RecordTypeVariableName(const DataLayout& layout) {
  std::set<std::string> taken;
  for (const DataTable& table : layout.Tables()) {
    for (const DataColumn& column : table.columns) taken.insert(column.name);
  }
  std::string name = "RECTYPE";
  // Counts up from 2 until a name is free: with RECTYPE and RECTYPE_2 taken, the result is
  // RECTYPE_3.
  for (int k = 2; taken.count(name); ++k) name = "RECTYPE_" + std::to_string(k);
  return name;
}

std::string PositionProblemOf(const DataColumn& column, bool readsVeskNumbers) {
  if (!column.positionProblem.empty()) return column.positionProblem;
  // A problem the column already carries wins; otherwise only VESK-rule columns read without those
  // rules get a note.
  if (!column.veskNumbers || readsVeskNumbers) return {};
  // VESK's own number rules, which a reader of the field's columns does not know:
  if (column.decimals > 0 && column.width == 2)
    return "VESK gives a field of two columns its decimal only when both hold digits (\" 5\" reads as 5)";
  if (column.decimals > 0)
    return "VESK reads trailing blanks in the field as decimals not keyed (\"12  \" with 2 decimals reads as 12)";
  for (const SpecialCode& code : column.specials) {
    if (code.kind == SpecialKind::Default) return "a field that is not a number reads as the DEFAULT code";
  }
  return {};
}

std::vector<std::string> PositionNotes(const DataLayout& layout, bool readsVeskNumbers) {
  std::vector<std::string> notes;
  std::set<std::string> said;
  for (const DataTable& table : layout.Tables()) {
    for (const DataColumn& column : table.columns) {
      const std::string problem = PositionProblemOf(column, readsVeskNumbers);
      // A note name seen before, such as an identification item repeated across tables, gives no
      // second note.
      if (problem.empty() || !said.insert(NoteName(column)).second) continue;
      notes.push_back(NoteName(column) + ": " + problem +
                      "; a reader of the data file by its columns gets the field as it stands");
    }
  }
  return notes;
}

bool ReadsVeskNumbers(const DataLayout& layout) {
  for (const DataTable& table : layout.Tables()) {
    for (const DataColumn& column : table.columns) {
      if (column.veskNumbers) return true;
    }
  }
  return false;
}
