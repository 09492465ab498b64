/*
 * Splits each level's identification span into items: the variables whose columns touch it, then
 * made-up items for the runs of columns none of them covers. LevelIdItems gathers the variables
 * through OverlapsLevelId and hands each level's list to AddUncovered, which shares one part
 * counter across all levels. Only levels 1 to 4 that the dictionary has are handled.
 */
#include "vesk/LevelIds.h"

#include <algorithm>

#include "vesk/Dic.h"
#include "vesk/Sec.h"
#include "vesk/Var.h"

namespace {

// The identification span of a level, 1-based columns first to last (empty when last <
// first).
struct IdSpan {
  int first;
  int last;
};

// levelIndex is 0-based; start 5 and length 3 give columns 5..7, while length 0 gives last = first
// - 1, an empty span.
IdSpan LevelIdSpan(const Dic& dic, int levelIndex) {
  const int start = dic.levelIdStart[levelIndex];
  return {start, start + dic.levelIdLen[levelIndex] - 1};
}

// Level is 1-based and must lie within both the dictionary's level count and the four slots that
// LevelIdItems makes.
bool KnownLevel(const Dic& dic, int level) { return level >= 1 && level <= dic.GetNumLevels() && level <= 4; }

// Adds the runs of span's columns that no item of items covers; part counts them.
void AddUncovered(std::vector<LevelIdItem>& items, IdSpan span, int& part) {
  const int len = span.last - span.first + 1;
  if (len <= 0) return;  // a level without identification columns needs no item
  // With no variable on the span, the whole span becomes one part-0 item (LEVEL<n>ID), and the
  // counter does not move.
  if (items.empty()) {
    items.push_back({nullptr, 0, span.first, len});
    return;
  }
  std::vector<bool> covered(static_cast<size_t>(len), false);
  for (const LevelIdItem& item : items) {
    const long itemFirst = item.start;
    const long itemLast = itemFirst + static_cast<long>(item.len) - 1;
    // Only the stretch of each item that falls inside the span is marked, since a variable may
    // start before or end after it.
    for (long col = std::max<long>(itemFirst, span.first); col <= std::min<long>(itemLast, span.last); ++col)
      covered[static_cast<size_t>(col - span.first)] = true;
  }
  for (int k = 0; k < len;) {
    if (covered[static_cast<size_t>(k)]) {
      ++k;
      continue;
    }
    const int runStart = k;
    while (k < len && !covered[static_cast<size_t>(k)]) ++k;
    // Pre-increment numbers the first run 1; span 1..10 with a variable on 4..6 gives 1..3 as part
    // 1 and 7..10 as part 2.
    items.push_back({nullptr, ++part, span.first + runStart, k - runStart});
  }
}

}  // namespace

bool OverlapsLevelId(const Dic& dic, const Var* var) {
  if (!var->sec || !KnownLevel(dic, var->sec->level)) return false;
  const IdSpan span = LevelIdSpan(dic, var->sec->level - 1);
  if (span.last < span.first) return false;  // an empty span has no column to share
  const int start = var->start;
  // Either the variable starts inside the span or it starts before it and reaches in; span 5..7
  // with start 3 and length 3 overlaps at 5.
  return (span.first <= start && start <= span.last) || (start < span.first && start + var->len - 1 >= span.first);
}

std::vector<std::vector<LevelIdItem>> LevelIdItems(Dic& dic) {
  std::vector<std::vector<LevelIdItem>> levels;
  if (!dic.secs || dic.secs->count == 0) return levels;
  levels.resize(static_cast<size_t>(std::clamp(dic.GetNumLevels(), 0, 4)));
  for (uint16_t s = 0; s < dic.secs->count; ++s) {
    Sec* sec = dic.GetSec(static_cast<int>(s));
    if (!sec->vars || !KnownLevel(dic, sec->level)) continue;
    for (uint16_t v = 0; v < sec->vars->count; ++v) {
      Var* var = static_cast<Var*>((*sec->vars)[v]);
      if (OverlapsLevelId(dic, var)) levels[static_cast<size_t>(sec->level - 1)].push_back({var, 0, var->start, var->len});
    }
  }
  // Part numbers continue across levels: if level 1 used parts 1 and 2, the first run of level 2
  // is part 3.
  int part = 0;
  for (size_t i = 0; i < levels.size(); ++i) AddUncovered(levels[i], LevelIdSpan(dic, static_cast<int>(i)), part);
  return levels;
}

std::string LevelIdName(int level, int part) {
  std::string name = "LEVEL" + std::to_string(level) + "ID";
  return part == 0 ? name : name + "_" + std::to_string(part);
}

std::string LevelIdLabel(int level, int part) {
  std::string label = "Level" + std::to_string(level) + " Identification";
  return part == 0 ? label : label + " Part " + std::to_string(part);
}
