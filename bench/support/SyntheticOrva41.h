#pragma once
// A synthetic ORVA 4.1 text dictionary for the benchmarks, household style: a common
// section with two id items, then records of 50 numeric items, each with a value set of
// ranges, single values and a blank value.
#include <sstream>
#include <string>

constexpr int kOrva41ItemsPerRecord = 50;

inline std::string SyntheticOrva41Dictionary(int items) {
  std::ostringstream out;
  out << "[Dictionary]\nVersion=ORVA 4.1\nLabel=Synthetic survey of " << items << " items\nName=SYNTH\n"
      << "RecordTypeStart=1\nRecordTypeLen=3\n\n"
      << "[Common]\nLabel=Identification\nName=IDS\n"
      << "[Item]\nLabel=Cluster\nName=CLUSTER\nStart=4\nLen=4\nDataType=Numeric\n"
      << "[Item]\nLabel=Household\nName=HH\nStart=8\nLen=3\nDataType=Numeric\n";
  for (int i = 0; i < items; ++i) {
    const int inRecord = i % kOrva41ItemsPerRecord;
    if (inRecord == 0) {
      const int record = i / kOrva41ItemsPerRecord + 1;
      out << "\n[Record]\nLabel=Section " << record << " of the questionnaire\nName=REC" << record
          << "\nRecordTypeValue=" << record << "\nRequired=" << (record == 1 ? "Yes" : "No")
          << "\nMaxRecords=1\nRecordLen=" << 10 + 2 * kOrva41ItemsPerRecord << "\n";
    }
    out << "\n[Item]\nLabel=Question " << i + 1 << ": how often in the last month\nName=Q" << i + 1
        << "\nNote=Asked of every member aged 15 and over.\nStart=" << 11 + 2 * inRecord
        << "\nLen=2\nItemType=Item\nDataType=Numeric\n"
        << "[ValueSet]\nLabel=Frequency\nValue=0;Never\nValue=1:5;A few times\nValue=6:20, 21:30;Often\n"
        << "Value=98;Refused\nValue=99;Don't know\nValue=\" \";Not applicable\n";
  }
  return out.str();
}
