#pragma once
// The largest dictionary ORVA 3.1 holds, for the benchmarks: 100 records, 1000 items (100
// of them COMMON), 2800 value names and 20000 bytes of value pairs.
#include <string>

#include "libs/dict/DataDict.h"

namespace largestorva31 {

constexpr int kRecords = 100;
constexpr int kCommonItems = 100;
constexpr int kItemsPerRecord = 9;  // 100 + 100 x 9 = 1000 items
constexpr int kItems = kCommonItems + kRecords * kItemsPerRecord;

// Items alternate so that the totals are exact: four of every five have length 3 and
// three value names, the fifth length 7 and two; each value name one pair. That gives
// 800 x 3 + 200 x 2 = 2800 value names and 800 x 18 + 200 x 28 = 20000 value bytes.
inline CDictItem MakeItem(int index, int start) {
  const bool wide = index % 5 == 4;
  CDictItem item;
  item.SetName("ITEM" + std::to_string(index));
  item.SetLabel(item.GetName());
  item.SetStart(start);
  item.SetLen(wide ? 7 : 3);
  item.SetZeroFill(true);
  CDictVSet vset;
  vset.SetName(item.GetName() + "_VS1");
  vset.SetLabel(item.GetName());
  for (int v = 0; v < (wide ? 2 : 3); ++v) {
    CDictValue value;
    value.SetLabel("VALUE " + std::to_string(v));
    CDictVPair pair(std::to_string(v + 1), std::to_string(v + 5));
    value.AddVPair(&pair);
    vset.AddValue(&value);
  }
  item.AddVSet(&vset);
  return item;
}

}  // namespace largestorva31

inline CDataDict LargestOrva31Dictionary() {
  using namespace largestorva31;
  CDataDict dict;
  dict.SetName("LARGEST");
  dict.SetLabel("LARGEST");
  dict.SetRecTypeStart(1);
  dict.SetRecTypeLen(2);
  CDictLevel level;
  int index = 0, start = 3;
  for (int i = 0; i < kCommonItems; ++i, ++index) {
    CDictItem item = MakeItem(index, start);
    start += item.GetLen();
    level.GetIdItemsRec()->AddItem(&item);
  }
  for (int r = 0; r < kRecords; ++r) {
    CDictRecord record;
    record.SetName("RECORD" + std::to_string(r));
    record.SetLabel(record.GetName());
    record.SetRecTypeVal(std::to_string(10 + r % 90));
    int recordStart = start;
    for (int i = 0; i < kItemsPerRecord; ++i, ++index) {
      CDictItem item = MakeItem(index, recordStart);
      recordStart += item.GetLen();
      record.AddItem(&item);
    }
    level.AddRecord(&record);
  }
  dict.AddLevel(&level);
  return dict;
}
