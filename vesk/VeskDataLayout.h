#pragma once
// The data layout of a VESK dictionary: its sections are the tables, its variables the
// columns (one per occurrence of a repeated variable, NAME_1 ...). A line is read through
// the section's occurrence buffers, so the variables' transformations are applied as VESK
// applies them.
#include <functional>
#include <memory>
#include <string>

#include "libs/data/DataTables.h"

// Which column a caller is asked to describe.
struct VeskColumnOf {
  std::string section;  // the section whose variable it is; empty for an identification column
  int level = 0;        // an identification column: the level it identifies (1 ...)
  std::string name;     // the variable's name, or LEVEL<n>ID...
};

struct VeskLayoutOptions {
  // Each table starts with the identification columns of its level and of every level above
  // it (the variables on the levels' identification columns and LEVEL<n>ID... for the
  // columns none covers, docs/data.md), and a section's own identification variables are
  // those columns; otherwise a table holds its section's variables (vesk-data).
  bool identification = false;
  // What a caller knows beyond the VESK dictionary: a table's label, a column's labels.
  std::function<void(const std::string& section, DataTable& table)> describeTable;
  std::function<void(const VeskColumnOf& of, DataColumn& column)> describeColumn;
};

// The layout of the VESK dictionary at path, a work dictionary when work is set; null with
// the reason in error (naming the file as shown) when it cannot be loaded or its lines
// cannot be told apart. The columns carry names, types, widths, decimals and the special
// codes; the labels are the names unless options describe them.
std::unique_ptr<DataLayout> MakeVeskDataLayout(const std::string& path, const std::string& shown, bool work,
                                               std::string& error, const VeskLayoutOptions& options = {});
