#pragma once
// What the three exports share: the variables of a layout once each, the variable that reads
// the record type, and the notes on fields that cannot be read by their columns alone.
#include <string>
#include <vector>

#include "libs/data/DataTables.h"

// One variable of the data file: a column, and the tables (indexes into the layout's tables)
// whose lines hold it. An identification item is one variable for every table it is in.
struct ExportVariable {
  const DataColumn* column = nullptr;
  std::vector<size_t> tables;
};

// The layout's variables in the order the tables give them, identification items once.
std::vector<ExportVariable> VariablesOf(const DataLayout& layout);

// A name for the variable at the record-type columns that no column of the layout has:
// "RECTYPE", else "RECTYPE_2", ...
std::string RecordTypeVariableName(const DataLayout& layout);

// Why column's field read at its columns alone gives other values than the column holds, to
// a reader that follows VESK's number rules (readsVeskNumbers) or not; empty when it does not.
std::string PositionProblemOf(const DataColumn& column, bool readsVeskNumbers);

// One note per item whose values differ when its field is read at its columns alone. An
// output whose reader follows VESK's number rules (readsVeskNumbers) is not told about
// those; the others are, for the items with decimals, where the rules differ.
std::vector<std::string> PositionNotes(const DataLayout& layout, bool readsVeskNumbers = false);

// True when a column of layout reads its numbers by VESK's rules.
bool ReadsVeskNumbers(const DataLayout& layout);
