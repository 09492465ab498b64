#pragma once
// ORVA 4.1 dictionaries of any size, for tests that need a conversion to take a while.
#include <string>

// An ORVA 4.1 dictionary of records x items, each item with a value set.
inline std::string OrvaText(int records, int items) {
  std::string text = "[Dictionary]\nVersion=ORVA 4.1\nLabel=Fault survey\nName=FAULT\nRecordTypeStart=1\n"
                     "RecordTypeLen=2\n\n[Common]\nName=ID\n\n[Item]\nName=ID1\nStart=3\nLen=5\nDataType=Numeric\n\n";
  for (int r = 0; r < records; ++r) {
    const std::string rec = std::to_string(r);
    text += "[Record]\nLabel=Record " + rec + "\nName=REC" + rec + "\nRecordTypeValue=" + (r < 10 ? "0" : "") + rec +
            "\nMaxRecords=5\n\n";
    for (int i = 0; i < items; ++i) {
      const std::string name = "Q" + rec + "X" + std::to_string(i);
      text += "[Item]\nLabel=Question " + name + " of the survey\nName=" + name + "\nStart=" + std::to_string(8 + i) +
              "\nLen=1\nDataType=Numeric\n\n[ValueSet]\nValue=1;Yes\nValue=2;No\nValue=9;Refused\n\n";
    }
  }
  return text;
}
