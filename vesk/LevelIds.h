#pragma once
// The case identification of each level, as columns of its records. A VESK dictionary keeps
// it as a span of columns per level (levelIdStart, levelIdLen); its identification items are
// the variables that lie on that span and, for the columns no such variable covers, made-up
// items LEVEL<n>ID (the whole span) or LEVEL<n>ID_<part>. The conversion into Travo makes
// them its id items records, and the data layout reads them into every table of the level
// and the levels below.
#include <string>
#include <vector>

class Dic;
class Var;

// One identification item of a level.
struct LevelIdItem {
  Var* var = nullptr;  // the variable it is made from; null for columns no variable covers
  int part = 0;        // made-up items: 0 for the whole span, else the part's number
  int start = 0;       // 1-based first column
  int len = 0;
};

// The identification items of every level, at index level - 1: first the variables on the
// level's span in section and variable order, then the runs of columns they leave uncovered,
// in column order. The part numbers run on across the levels. Sections of an unknown level
// give none.
std::vector<std::vector<LevelIdItem>> LevelIdItems(Dic& dic);

// True when var shares a column with the identification span of its section's level.
bool OverlapsLevelId(const Dic& dic, const Var* var);

// "LEVEL1ID", "LEVEL1ID_2"; "Level1 Identification", "Level1 Identification Part 2".
std::string LevelIdName(int level, int part);
std::string LevelIdLabel(int level, int part);
