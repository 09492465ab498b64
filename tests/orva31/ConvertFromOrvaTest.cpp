// Kind 0: ORVA 3.1 .dd into a Travo dictionary.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildLock.h"
#endif
#include "DdBuilder.h"
#include "RecordingHost.h"
#include "app/ConvertApp.h"
#include "libs/dict/DataDict.h"

namespace {

// Drives CConvertApp's ORVA 3.1 to Travo dictionary conversion end to end. DdBuilder builds a
// binary .dd file from item and record specs, the fixture writes it into a TempDir and converts it
// to out.dcf, and each test either reopens the result as a CDataDict or inspects what
// RecordingHost collected: message texts and styles, status lines, the title and progress
// counters. Failure cases overwrite bytes of the built file at positions DdBuilder reports, then
// check the exact message and that no output file was written. Messages pile up in the host across
// calls until a test clears or replaces it.
class FromOrvaTest : public ::testing::Test {
 protected:
  // Writes the fixture as <dir>/<name>.dd and converts it to <dir>/out.dcf.
  bool Convert(DdBuilder& b, const std::string& name = "survey") {
    // The .dd base name gives the dictionary's name and label upper-cased: "survey" becomes
    // "SURVEY".
    EXPECT_TRUE(b.WriteTo(dir.file(name + ".dd")));
    return ConvertFile(dir.file(name + ".dd"));
  }
  bool ConvertFile(const std::string& input) {
    // The decimal character is set before every run; with ',' a one-decimal value stored as "149"
    // comes out as "14,9".
    app.SetDecimalChar(',');
    return app.RunConversion(KIND_ORVA31_TO_TRAVO, input, output);
  }
  // If the written dictionary cannot be opened, the test records the failure and gets an empty
  // dictionary back.
  CDataDict Result() {
    CDataDict dict;
    EXPECT_TRUE(dict.Open(output)) << dict.GetLastError();
    return dict;
  }
  bool OutputExists() const { return std::filesystem::exists(output); }

  TempDir dir;
  // Declared after dir because members initialize in declaration order and dir.file needs dir; a
  // test may point it elsewhere before converting.
  std::string output = dir.file("out.dcf");
  RecordingHost host;
  // app is built from host, so host must be declared first.
  CConvertApp app{host};
};

// Spec fields run: name, start, length, a flag that is 0 here and 1 in Alpha, decimals, occurs,
// and an item type that the tests set to 1 for subitems. The converted start is one more than the
// spec's, so 3 becomes 4.
DdItemSpec Numeric(const std::string& name, int start, int length, int decimals = 0, int occurs = 1) {
  return {name, start, length, 0, decimals, occurs, 0};
}
DdItemSpec Alpha(const std::string& name, int start, int length, int itemType = 0) {
  return {name, start, length, 1, 0, 1, itemType};
}

TEST_F(FromOrvaTest, MapsEveryPartOfTheDictionary) {
  DdBuilder b;
  b.recTypeStart = 0;
  b.recTypeLen = 1;
  b.common = {Numeric("REGION-CODE", 1, 2)};
  // Each value is a label and a list of from/to texts as stored, padded to the item length.
  b.common[0].values = {{"NORTH", {{" 1", " 1"}}}, {"NR", {{"99", "99"}}}};
  DdItemSpec age = Numeric("AGE-GROUP", 3, 3, 1, 2);
  // AGE-GROUP has one decimal, so "149" reads as 14,9 and " 25" as 2,5. NA with "998" becomes a
  // not-applicable value, and the all-blank range is kept as stored.
  age.values = {{"YOUNG", {{"  0", "149"}, {" 25", " 25"}}}, {"NA", {{"998", "998"}}}, {"BLANK", {{"   ", "   "}}}};
  DdItemSpec name = Alpha("NAME", 9, 10);
  DdItemSpec first = Alpha("NAME-FIRST", 9, 4, 1);
  first.values = {{"ANN-MARIE", {{"ANN ", "ANN "}}}};
  // Each record gives name, type value, a required flag, the maximum count and its items; EMPTY
  // has flag 0 and no items.
  b.records = {{"PERSON-REC", "P", 1, 30, {age, name, first}}, {"EMPTY", "E", 0, 2, {}}};

  ASSERT_TRUE(Convert(b));
  ASSERT_EQ(host.texts(), std::vector<std::string>{"ORVA 3.1 Dictionary successfully converted."});
  // The three status lines show the phases in order: converting, validating, saving.
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"Converting ...", "Validating ...", "Saving ..."}));
  EXPECT_EQ(host.title, "Travo 4.0 Convert Dictionary");
  // progressOpen back at 0 means every progress window opened was closed again.
  EXPECT_EQ(host.progressOpen, 0);

  CDataDict dict = Result();
  EXPECT_EQ(dict.GetLabel(), "SURVEY");
  EXPECT_EQ(dict.GetName(), "SURVEY");
  EXPECT_EQ(dict.GetRecTypeStart(), 1);
  EXPECT_EQ(dict.GetRecTypeLen(), 1);
  EXPECT_FALSE(dict.GetPosRelative());
  EXPECT_TRUE(dict.GetZeroFill());
  EXPECT_FALSE(dict.GetDecChar());
  ASSERT_EQ(dict.GetNumLevels(), 1);
  const CDictLevel* level = dict.GetLevel(0);
  EXPECT_EQ(level->GetLabel(), "Questionnaire");
  EXPECT_EQ(level->GetName(), "QUEST");

  const CDictRecord* ids = level->GetIdItemsRec();
  // Common items land in the level's id items record, which has no name or type value and is not
  // required.
  EXPECT_EQ(ids->GetName(), "");
  EXPECT_EQ(ids->GetRecTypeVal(), "");
  EXPECT_FALSE(ids->GetRequired());
  EXPECT_EQ(ids->GetMaxRecs(), 0);
  ASSERT_EQ(ids->GetNumItems(), 1);
  const CDictItem* region = ids->GetItem(0);
  // Hyphens become underscores in names and labels, values included: "ANN-MARIE" becomes
  // "ANN_MARIE".
  EXPECT_EQ(region->GetName(), "REGION_CODE");
  EXPECT_EQ(region->GetStart(), 2);
  ASSERT_EQ(region->GetNumVSets(), 1);
  const CDictVSet* regionSet = region->GetVSet(0);
  EXPECT_EQ(regionSet->GetName(), "REGION_CODE_VS1");
  EXPECT_EQ(regionSet->GetLabel(), "REGION_CODE");
  // Numeric value texts lose their padding: " 1" becomes "1".
  EXPECT_EQ(regionSet->GetValue(0)->GetVPair(0)->GetFrom(), "1");
  const CDictValue* missing = regionSet->GetValue(1);
  // The value labelled NR with 99 becomes a special value named MISSING of type MissingType.
  EXPECT_EQ(missing->GetName(), "MISSING");
  EXPECT_TRUE(missing->IsSpecial());
  EXPECT_EQ(missing->GetValueType(), MissingType);
  EXPECT_EQ(missing->GetVPair(0)->GetFrom(), "99");  // special values keep their stored text

  ASSERT_EQ(level->GetNumRecords(), 2);
  const CDictRecord* person = level->GetRecord(0);
  EXPECT_EQ(person->GetName(), "PERSON_REC");
  EXPECT_EQ(person->GetLabel(), "PERSON_REC");
  EXPECT_EQ(person->GetRecTypeVal(), "P");
  EXPECT_TRUE(person->GetRequired());
  EXPECT_EQ(person->GetMaxRecs(), 30);
  EXPECT_EQ(person->GetRecLen(), 19);  // NAME: 10 + 10 - 1
  ASSERT_EQ(person->GetNumItems(), 3);
  const CDictItem* ageItem = person->GetItem(0);
  EXPECT_EQ(ageItem->GetName(), "AGE_GROUP");
  EXPECT_EQ(ageItem->GetLabel(), "AGE_GROUP");
  EXPECT_EQ(ageItem->GetStart(), 4);
  EXPECT_EQ(ageItem->GetLen(), 3);
  EXPECT_EQ(ageItem->GetDecimal(), 1);
  EXPECT_EQ(ageItem->GetOccurs(), 2);
  EXPECT_EQ(ageItem->GetDataType(), NumericType);
  EXPECT_EQ(ageItem->GetItemType(), Item);
  EXPECT_FALSE(ageItem->GetDecChar());
  EXPECT_TRUE(ageItem->GetZeroFill());
  const CDictVSet* ageSet = ageItem->GetVSet(0);
  ASSERT_EQ(ageSet->GetNumValues(), 3);
  const CDictValue* young = ageSet->GetValue(0);
  EXPECT_EQ(young->GetLabel(), "YOUNG");
  EXPECT_FALSE(young->IsSpecial());
  EXPECT_EQ(*young->GetVPair(0), CDictVPair("0,0", "14,9"));  // implied decimal, user's ','
  EXPECT_EQ(*young->GetVPair(1), CDictVPair("2,5", "2,5"));
  EXPECT_EQ(ageSet->GetValue(1)->GetName(), "NOTAPPL");
  EXPECT_EQ(ageSet->GetValue(1)->GetValueType(), NotAppType);
  const CDictValue* blank = ageSet->GetValue(2);
  EXPECT_EQ(blank->GetLabel(), "BLANK");
  // The all-blank range is special and named NOTAPPL like the NA value, yet keeps BLANK as its
  // label and its three blanks as text.
  EXPECT_EQ(blank->GetName(), "NOTAPPL");
  EXPECT_TRUE(blank->IsSpecial());
  EXPECT_EQ(blank->GetVPair(0)->GetFrom(), "   ");

  EXPECT_EQ(person->GetItem(1)->GetNumVSets(), 0);  // no values: no value set
  const CDictItem* firstName = person->GetItem(2);
  EXPECT_EQ(firstName->GetItemType(), SubItem);
  EXPECT_EQ(firstName->GetDataType(), AlphaType);
  const CDictValue* ann = firstName->GetVSet(0)->GetValue(0);
  EXPECT_EQ(ann->GetLabel(), "ANN_MARIE");
  EXPECT_EQ(*ann->GetVPair(0), CDictVPair("ANN ", "ANN "));  // alphanumeric texts as stored

  const CDictRecord* empty = level->GetRecord(1);
  EXPECT_EQ(empty->GetNumItems(), 0);
  // A record with no items has length 0 and, with flag 0, is not required.
  EXPECT_EQ(empty->GetRecLen(), 0);
  EXPECT_FALSE(empty->GetRequired());
}

TEST_F(FromOrvaTest, RecordTypeValuesFollowTheDictionaryLength) {
  struct Case {
    int start, length;
    std::string stored;
    int travoStart, travoLength;
    std::string travoValue;
  };
  // Start and length of -1 give no record type at all: 0, 0 and an empty value. Otherwise the
  // start moves up by one and the stored value is cut to the length, so "01\0" with length 1 gives
  // "0". The strings are built with explicit lengths so their NUL bytes are kept.
  const Case cases[] = {
      {-1, -1, "            ", 0, 0, ""},
      {0, 1, std::string("01\0", 3), 1, 1, "0"},
      {4, 3, std::string("AB \0", 4), 5, 3, "AB "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DdBuilder b;
    b.recTypeStart = c.start;
    b.recTypeLen = c.length;
    b.records = {{"REC", c.stored, 1, 1, {Numeric("X", 9, 1)}}};
    ASSERT_TRUE(Convert(b));
    CDataDict dict = Result();
    EXPECT_EQ(dict.GetRecTypeStart(), c.travoStart);
    EXPECT_EQ(dict.GetRecTypeLen(), c.travoLength);
    EXPECT_EQ(dict.GetLevel(0)->GetRecord(0)->GetRecTypeVal(), c.travoValue);
  }
}

TEST_F(FromOrvaTest, CommonSubitemRunsReplaceTheirParent) {
  DdBuilder b;
  // Common holds two runs: X over columns 0 to 3 with subitems X1 and X2, and Y with subitem Y1.
  // Each parent is dropped and its subitems become plain items in its place, with one "promoted"
  // message per run before the success text.
  b.common = {Numeric("X", 0, 4), {"X1", 0, 2, 0, 0, 1, 1}, {"X2", 2, 2, 0, 0, 1, 1}, Numeric("Y", 4, 2),
              {"Y1", 4, 1, 0, 0, 1, 1}};
  ASSERT_TRUE(Convert(b));
  const std::string promoted = "Subitems found in Common.\n\nPromoted to Id items in Travo.";
  EXPECT_EQ(host.texts(), (std::vector<std::string>{promoted, promoted, "ORVA 3.1 Dictionary successfully converted."}));
  const CDataDict dict = Result();
  const CDictRecord* ids = dict.GetLevel(0)->GetIdItemsRec();
  ASSERT_EQ(ids->GetNumItems(), 3);
  EXPECT_EQ(ids->GetItem(0)->GetName(), "X1");
  EXPECT_EQ(ids->GetItem(1)->GetName(), "X2");
  EXPECT_EQ(ids->GetItem(2)->GetName(), "Y1");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ids->GetItem(i)->GetItemType(), Item);
}

TEST_F(FromOrvaTest, CommonStartingWithASubitemRemovesNothing) {
  DdBuilder b;
  // A subitem with no parent before it stays as it is, and nothing is dropped.
  b.common = {{"S", 0, 2, 0, 0, 1, 1}, Numeric("T", 2, 2)};
  ASSERT_TRUE(Convert(b));
  const CDataDict dict = Result();
  const CDictRecord* ids = dict.GetLevel(0)->GetIdItemsRec();
  ASSERT_EQ(ids->GetNumItems(), 2);
  EXPECT_EQ(ids->GetItem(0)->GetName(), "S");
}

TEST_F(FromOrvaTest, RecordItemsOverlappingCommonAreRemovedAndListed) {
  DdBuilder b;
  b.common = {Numeric("ID", 2, 2)};  // Travo columns 3 and 4
  // ID covers zero-based columns 2 and 3. A (0 to 1) and D (4) only touch it and stay, while B,
  // its subitem B1 and C overlap and go, yet the list names only B and C. In R2, E spans 1 to 5
  // and goes while F stays. Both records' removals share one message, followed by the success
  // text.
  b.records = {{"R1", "", 1, 1,
                {Numeric("A", 0, 2), Numeric("B", 2, 1), {"B1", 2, 1, 0, 0, 1, 1}, Numeric("C", 3, 1),
                 Numeric("D", 4, 1)}},
               {"R2", "", 1, 1, {Numeric("E", 1, 5), Numeric("F", 6, 1)}}};
  ASSERT_TRUE(Convert(b));
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text,
            "The following items overlapped with COMMON items and were removed:\r\nB\t\t\r\nC\t\tE\t\t");
  const CDataDict dict = Result();
  const CDictLevel* level = dict.GetLevel(0);
  ASSERT_EQ(level->GetRecord(0)->GetNumItems(), 2);
  EXPECT_EQ(level->GetRecord(0)->GetItem(0)->GetName(), "A");
  EXPECT_EQ(level->GetRecord(0)->GetItem(1)->GetName(), "D");
  ASSERT_EQ(level->GetRecord(1)->GetNumItems(), 1);
  EXPECT_EQ(level->GetRecord(1)->GetItem(0)->GetName(), "F");
}

TEST_F(FromOrvaTest, FilesThatCannotBeOpenedAreReportedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    const char* message;
  };
  // Each case edits the header of a freshly built file at a fixed position: the first eight bytes,
  // the twelve after them, or a 16-bit value written with PutI16. The first two cases differ only
  // in what replaces those eight bytes, yet give different messages.
  const Case cases[] = {
      {"older package", [](std::string& s) { s.replace(0, 8, "DDP00010"); }, "Dictionary is not from ORVA version 3.1"},
      {"wrong magic", [](std::string& s) { s.replace(0, 8, "TRAVODCF"); }, "File is not an ORVA 3.1 Data Dictionary."},
      {"other version", [](std::string& s) { s.replace(8, 12, "VERSION 1.0 "); }, "Dictionary is not from ORVA version 3.1"},
      {"not usable", [](std::string& s) { DdBuilder::PutI16(s, 36, 0); }, "ORVA 3.1 Dictionary is not usable."},
      {"table past the end", [](std::string& s) { DdBuilder::PutI16(s, 38, 90); }, "I/O Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    DdBuilder b;
    b.records = {{"R", "", 1, 1, {Numeric("X", 0, 1)}}};
    std::string bytes = b.Build();
    c.change(bytes);
    std::ofstream(dir.file("bad.dd"), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    EXPECT_FALSE(ConvertFile(dir.file("bad.dd")));
    EXPECT_EQ(host.texts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(OutputExists());
    // No progress window is opened for a file that fails these checks.
    EXPECT_EQ(host.progressWindows, 0);
  }
  host.messages.clear();
  // A missing input gives the same "I/O Error" text as a table running past the end of the file.
  EXPECT_FALSE(ConvertFile(dir.file("missing.dd")));
  EXPECT_EQ(host.texts(), std::vector<std::string>{"I/O Error"});
}

#ifndef _WIN32  // POSIX locks held by a forked child; on Windows share modes say "in use"
TEST_F(FromOrvaTest, FileLockedByAWriterIsInUse) {
  DdBuilder b;
  ASSERT_TRUE(b.WriteTo(dir.file("busy.dd")));
  // The lock is held by another process because POSIX record locks never conflict with locks the
  // same process holds.
  ChildLock writer(dir.file("busy.dd"), F_WRLCK);
  EXPECT_FALSE(ConvertFile(dir.file("busy.dd")));
  EXPECT_EQ(host.texts(), std::vector<std::string>{"ORVA 3.1 Dictionary is already being used; please close first."});
  EXPECT_FALSE(OutputExists());
}
#endif

TEST_F(FromOrvaTest, VeryLongInputNameIsRefused) {
  const std::string base = dir.file(std::string(200, 'n'));
  // The name is refused before any open is tried, and the message shows the path without its
  // ".dd".
  EXPECT_FALSE(ConvertFile(base + ".dd"));
  EXPECT_EQ(host.texts(), std::vector<std::string>{"File name too long:\n" + base});
}

// Entries pointing outside their tables are unreadable: the conversion stops with the
// read error of the record or item, and writes nothing.
TEST_F(FromOrvaTest, CorruptEntriesStopWithTheReadMessages) {
  struct Case {
    const char* what;
    std::function<void(DdBuilder&, std::string&)> change;
    const char* message;
    unsigned style;
  };
  // Entries are found with RecordAt, ItemAt and ValueNameAt, and each case overwrites one or two
  // 16-bit values at an offset into that entry. Messages count records from 0, with the common
  // part as record -1, and count items within their record. So ItemAt(0) is ID, reported as
  // "record -1, item 0", and ItemAt(1) is X in R, reported as "record 0, item 0". Only the
  // value-name case expects the exclamation style.
  const Case cases[] = {
      {"record items past the table", [](DdBuilder& b, std::string& s) { DdBuilder::PutI16(s, b.RecordAt(1) + 37, 40); },
       "I/O Error reading record 1.", 0},
      {"value names past the table", [](DdBuilder& b, std::string& s) { DdBuilder::PutI16(s, b.ItemAt(1) + 33, 7); },
       "I/O Error reading record 0, item 0.", MB_ICONEXCLAMATION},
      {"pairs past the value area", [](DdBuilder& b, std::string& s) { DdBuilder::PutI16(s, b.ValueNameAt(1) + 17, 500); },
       "I/O Error reading record 0, item 0.", 0},
      {"values on a long item", [](DdBuilder& b, std::string& s) { DdBuilder::PutI16(s, b.ItemAt(0) + 19, 40); },
       "I/O Error reading record -1, item 0.", 0},
      {"values on a zero-length item", [](DdBuilder& b, std::string& s) { DdBuilder::PutI16(s, b.ItemAt(0) + 19, 0); },
       "I/O Error reading record -1, item 0.", 0},
      // Overlapping ranges would repeat the file's content without end; they are unreadable.
      {"a record sharing another's items",
       [](DdBuilder& b, std::string& s) {
         DdBuilder::PutI16(s, b.RecordAt(1) + 37, 1);
         DdBuilder::PutI16(s, b.RecordAt(1) + 39, 1);
       },
       "I/O Error reading record 1.", 0},
      {"an item sharing another's value names",
       [](DdBuilder& b, std::string& s) {
         DdBuilder::PutI16(s, b.ItemAt(1) + 31, 2);
         DdBuilder::PutI16(s, b.ItemAt(1) + 33, 0);
       },
       "I/O Error reading record 0, item 0.", 0},
      {"value names sharing pairs",
       [](DdBuilder& b, std::string& s) {
         DdBuilder::PutI16(s, b.ValueNameAt(1) + 17, 0);
         DdBuilder::PutI16(s, b.ValueNameAt(1) + 19, 2);
       },
       "I/O Error reading record 0, item 0.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    DdBuilder b;
    // Common ID with one value, R holding X with one value, and the empty S give each table at
    // least two entries, so a range can be made to reach past its table or into a neighbour's.
    b.common = {Numeric("ID", 0, 2)};
    b.common[0].values = {{"ONE", {{" 1", " 1"}}}};
    DdItemSpec x = Numeric("X", 2, 2);
    x.values = {{"TWO", {{" 2", " 2"}}}};
    b.records = {{"R", "", 1, 1, {x}}, {"S", "", 1, 1, {}}};
    std::string bytes = b.Build();
    c.change(b, bytes);
    std::ofstream(dir.file("bad.dd"), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    EXPECT_FALSE(ConvertFile(dir.file("bad.dd")));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.message);
    EXPECT_EQ(host.messages[0].style, c.style);
    EXPECT_FALSE(OutputExists());
    // Even after a read error, every progress window opened is closed again.
    EXPECT_EQ(host.progressOpen, 0);
  }
}

TEST_F(FromOrvaTest, CancelAtAnyCheckWritesNothingAndSaysNothing) {
  DdBuilder b;
  b.records = {{"R", "", 1, 1, {Numeric("X", 0, 1)}}, {"S", "", 1, 1, {Numeric("Y", 0, 1)}}};
  for (int check = 1; check <= 4; ++check) {  // after COMMON, each record, validation
    SCOPED_TRACE(check);
    // Replacing the host resets its messages and counters before each cancel point is tried.
    host = RecordingHost();
    host.cancelAtCheck = check;
    EXPECT_FALSE(Convert(b));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(host.progressOpen, 0);
  }
  host = RecordingHost();
  // A two-record file has no fifth check, so nothing cancels and the conversion succeeds, which
  // pins the number of checks at four.
  host.cancelAtCheck = 5;
  EXPECT_TRUE(Convert(b));
}

TEST_F(FromOrvaTest, FailedSaveSaysNotConvertedWithTheReason) {
  DdBuilder b;
  // A missing output folder makes the save fail. The single message starts with the not-converted
  // text and goes on with the reason, with no success text after it.
  output = dir.file("no/such/folder/out.dcf");
  EXPECT_FALSE(Convert(b));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text.rfind("ORVA 3.1 Dictionary not converted.", 0), 0u);
}

#ifndef _WIN32  // POSIX locks held by a forked child
TEST_F(FromOrvaTest, TheInputFileIsReleasedAfterAFailedConversion) {
  // Record 0 is made unreadable, so the failure comes after the input was opened.
  DdBuilder b;
  b.records = {{"R", "", 1, 1, {Numeric("X", 0, 1)}}};
  std::string bytes = b.Build();
  DdBuilder::PutI16(bytes, b.RecordAt(0) + 39, 5);  // record 0 unreadable
  std::ofstream(dir.file("held.dd"), std::ios::binary).write(bytes.data(), bytes.size());
  EXPECT_FALSE(ConvertFile(dir.file("held.dd")));
  // Another process may now write it: no lock of ours is left behind.
  ChildLock writer(dir.file("held.dd"), F_WRLCK);
}
#endif

}  // namespace
