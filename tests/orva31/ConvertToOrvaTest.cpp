// Kind 2: a Travo dictionary into ORVA 3.1, and the round trip back through kind 0.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

#ifndef _WIN32
#include "ChildLock.h"
#endif
#include "DdBuilder.h"
#include "RecordingHost.h"
#include "Files.h"
#include "app/ConvertApp.h"
#include "libs/dict/DataDict.h"

namespace fs = std::filesystem;

namespace {

// Builds an item whose label equals its name, with no decimal character and zero fill. The
// defaults give a numeric item that occurs once and is a plain item, not a sub-item.
CDictItem MakeItem(const std::string& name, int start, int length, DATA_TYPE type = NumericType, int decimals = 0,
                   int occurs = 1, ITEM_TYPE itemType = Item) {
  CDictItem item;
  item.SetName(name);
  item.SetLabel(name);
  item.SetStart(start);
  item.SetLen(length);
  item.SetDataType(type);
  item.SetDecimal(decimals);
  item.SetOccurs(occurs);
  item.SetItemType(itemType);
  // A decimal character would stop the conversion (see the "decimal character" case below), so
  // every helper-made item starts without one.
  item.SetDecChar(false);
  item.SetZeroFill(true);
  return item;
}

// A special value gets the name MISSING or NOTAPPL and the special flag. An ordinary value keeps
// no name, only its label. Each pair is added through the address of the loop's element.
CDictValue MakeValue(const std::string& label, std::vector<CDictVPair> pairs, VALUE_TYPE special = NoneType) {
  CDictValue value;
  value.SetLabel(label);
  if (special != NoneType) {
    value.SetName(special == MissingType ? "MISSING" : "NOTAPPL");
    value.SetSpecial(true);
    value.SetValueType(special);
  }
  for (const auto& p : pairs) value.AddVPair(&p);
  return value;
}

// A value set named as kind 0 names them, so that a round trip compares equal.
void AddValues(CDictItem& item, std::vector<CDictValue> values, const std::string& label = "") {
  // With no label, the set takes the item's name as its label and that name plus "_VS1" as its
  // name. With a label, both become the label: "Age groups" reaches the ORVA file as the extra
  // item AGE-GROUPS.
  CDictVSet vset;
  vset.SetLabel(label.empty() ? item.GetName() : label);
  vset.SetName(label.empty() ? item.GetName() + "_VS1" : label);
  for (const auto& v : values) vset.AddValue(&v);
  item.AddVSet(&vset);
}

// recLen defaults to 0. The conversion tests below that pass no length still expect the maximum
// record length worked out from the items.
CDictRecord MakeRecord(const std::string& name, const std::string& type, bool required, int maxRecs,
                       std::vector<CDictItem> items, int recLen = 0) {
  CDictRecord record;
  record.SetName(name);
  record.SetLabel(name);
  record.SetRecTypeVal(type);
  record.SetRequired(required);
  record.SetMaxRecs(maxRecs);
  record.SetRecLen(recLen);
  for (const auto& it : items) record.AddItem(&it);
  return record;
}

// A dictionary as kind 0 would build it, so that it survives ORVA 3.1 unchanged.
CDataDict RoundTripDictionary() {
  CDataDict dict;
  dict.SetLabel("ROUND");
  dict.SetName("ROUND");
  dict.SetNote("");
  // Record types sit in column 1 and are two characters wide, hence the values "01", "02" and "03"
  // given to the records below.
  dict.SetRecTypeStart(1);
  dict.SetRecTypeLen(2);
  dict.SetPosRelative(false);
  dict.SetZeroFill(true);
  dict.SetDecChar(false);

  CDictLevel level;
  level.SetLabel("Questionnaire");
  level.SetName("QUEST");
  // The id-items record is made optional with no maximum. These are the values the reader reports
  // for COMMON (record -1) in DdAccessTest, so the round trip reproduces them.
  CDictRecord* ids = level.GetIdItemsRec();
  ids->SetMaxRecs(0);
  ids->SetRequired(false);
  CDictItem province = MakeItem("PROVINCE", 3, 2);
  AddValues(province, {MakeValue("NORTH", {{"1", "1"}}), MakeValue("NR", {{"99", "99"}}, MissingType)});
  ids->AddItem(&province);
  CDictItem district = MakeItem("DISTRICT", 5, 3, AlphaType);
  ids->AddItem(&district);
  // DISTRICT starts at 5 and is 3 wide, so it ends in column 7.
  ids->SetRecLen(7);

  // Three characters, one decimal, two occurrences: AGE_GROUP fills columns 8 to 13, so NAME
  // starts at 14. The range 0.0 to 14.9 and the single value 2.5 check that decimal values come
  // back with their point.
  CDictItem age = MakeItem("AGE_GROUP", 8, 3, NumericType, 1, 2);
  AddValues(age, {MakeValue("YOUNG", {{"0.0", "14.9"}, {"2.5", "2.5"}}), MakeValue("NA", {{"998", "998"}}, NotAppType)});
  CDictItem name = MakeItem("NAME", 14, 10, AlphaType);
  // A sub-item inside NAME. Its value pairs keep trailing and all-blank text, which must survive
  // the fixed-width ORVA fields.
  CDictItem first = MakeItem("NAME_FIRST", 14, 4, AlphaType, 0, 1, SubItem);
  AddValues(first, {MakeValue("ANN_MARIE", {{"ANN ", "ANN "}}), MakeValue("NOBODY", {{"    ", "    "}}, NotAppType)});
  // 23 = NAME's start 14 + its length 10 - 1.
  CDictRecord person = MakeRecord("PERSON_REC", "01", true, 30, {age, name, first}, 23);
  level.AddRecord(&person);
  CDictRecord house = MakeRecord("HOUSE", "02", false, 1, {MakeItem("ROOMS", 8, 2, NumericType, 0, 1)}, 9);
  level.AddRecord(&house);
  // A record with no items must come back as well.
  CDictRecord empty = MakeRecord("NOTHING", "03", false, 5, {}, 0);
  level.AddRecord(&empty);
  dict.AddLevel(&level);
  return dict;
}

class ToOrvaTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, so the dictionary's error is printed. Callers that must stop wrap
  // the returned flag in ASSERT_TRUE.
  bool Save(CDataDict& dict, const std::string& path) {
    const bool ok = dict.Save(path);
    EXPECT_TRUE(ok) << dict.GetLastError();
    return ok;
  }
  // Always saves to the fixture's in.dcf first and converts from there; the save result is only
  // checked inside Save.
  bool Convert(CDataDict& dict, const std::string& output) {
    Save(dict, input);
    return Run(KIND_TRAVO_TO_ORVA31, input, output);
  }
  bool Run(int kind, const std::string& from, const std::string& to) {
    // Each run sets '.' as the decimal character before converting.
    app.SetDecimalChar('.');
    return app.RunConversion(kind, from, to);
  }
  // The folder's file names, sorted: nothing but what a test expects may be left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Only the top level of the temporary folder is listed. Sorting makes the comparison
    // independent of directory order.
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // dir is declared before input and target because their initializers call dir.file, and members
  // are initialized in declaration order.
  TempDir dir;
  std::string input = dir.file("in.dcf");
  std::string target = dir.file("out.dd");
  // host must precede app, which is constructed with it.
  RecordingHost host;
  CConvertApp app{host};
};

TEST_F(ToOrvaTest, RoundTripThroughOrvaKeepsEveryField) {
  CDataDict original = RoundTripDictionary();
  ASSERT_TRUE(Save(original, dir.file("round.dcf")));
  // The host is not cleared between the two runs. The exact list checked after the way back
  // therefore proves that this run added no message at all.
  ASSERT_TRUE(Run(KIND_TRAVO_TO_ORVA31, dir.file("round.dcf"), dir.file("round.dd")));
  EXPECT_TRUE(host.messages.empty());
  ASSERT_TRUE(Run(KIND_ORVA31_TO_TRAVO, dir.file("round.dd"), dir.file("back.dcf")));
  EXPECT_EQ(host.texts(), std::vector<std::string>{"ORVA 3.1 Dictionary successfully converted."});
  CDataDict back;
  ASSERT_TRUE(back.Open(dir.file("back.dcf"))) << back.GetLastError();
  // Compared both as text and with operator==.
  EXPECT_EQ(DcfToText(back), DcfToText(original));
  EXPECT_TRUE(back == original);
}

// The file's bytes, checked against a fixture written independently.
TEST_F(ToOrvaTest, WritesTheExpectedBytes) {
  CDataDict dict;
  dict.SetRecTypeStart(1);
  dict.SetRecTypeLen(1);
  CDictLevel level;
  CDictItem id = MakeItem("ID_CODE", 2, 2);
  // An empty "to" is written as equal to "from": ("-1", "") becomes ("-1", "-1") in the expected
  // bytes.
  AddValues(id, {MakeValue("NR", {{"-1", ""}}, MissingType)});
  level.GetIdItemsRec()->AddItem(&id);
  CDictItem age = MakeItem("AGE", 4, 3, NumericType, 1, 5);
  // With one decimal and width 3, the decimal point is dropped and values are right-aligned: 2.5
  // becomes " 25", 10 becomes "100" and 99.9 becomes "999".
  AddValues(age, {MakeValue("LOW", {{"2.5", ""}, {"10", "99.9"}})});
  // Every value set after the first becomes an item of its own at AGE's position. It occurs once,
  // has item type 1 and takes the set's label as its name: AGE-GROUPS, OTHER-SET. Value names keep
  // 16 characters, so A_VERY_LONG_VALUE_LABEL becomes A_VERY_LONG_VALU.
  AddValues(age, {MakeValue("A_VERY_LONG_VALUE_LABEL", {{"1", "2"}})}, "Age groups");
  AddValues(age, {MakeValue("X", {{"3", ""}})}, "Other set");
  // At 20 characters, COMMENT keeps no values in ORVA 3.1. A warning is given and the item is
  // written bare.
  CDictItem comment = MakeItem("COMMENT", 7, 20, AlphaType);
  AddValues(comment, {MakeValue("NONE", {{"-", ""}})});
  CDictItem sex = MakeItem("SEX", 27, 3, AlphaType);
  AddValues(sex, {MakeValue("F", {{"F", ""}})});
  // The 26-character name is cut to HOUSEHOLD-MEMBER, 16 characters, with the underscore turned
  // into a hyphen.
  CDictRecord roster = MakeRecord("HOUSEHOLD_MEMBERS_ROSTER_A", "1", true, 20, {age, comment, sex});
  level.AddRecord(&roster);
  CDictRecord other = MakeRecord("ABCDEFGHIJKLMNO_X", "2", false, 1, {});
  level.AddRecord(&other);
  dict.AddLevel(&level);

  ASSERT_TRUE(Convert(dict, target));
  // Warnings do not stop the conversion. They arrive in the order the records and items are
  // walked.
  EXPECT_EQ(host.texts(), (std::vector<std::string>{
                              "Name:  HOUSEHOLD_MEMBERS_ROSTER_A too long for ORVA 3.1\nName truncated.",
                              "Item COMMENT length > 15 characters.\nValues cannot be saved in ORVA 3.1 dictionary.",
                              "Name:  ABCDEFGHIJKLMNO_X too long for ORVA 3.1\nName truncated.",
                          }));

  DdBuilder b;
  // A .dcf column 1 is stored as 0. Every position below is one less than in the .dcf: ID_CODE at
  // 2 is stored at 1, SEX at 27 at 26.
  b.recTypeStart = 0;
  b.recTypeLen = 1;
  b.maxRecordLength = 29;  // SEX: 26 + 3
  b.common = {{"ID-CODE", 1, 2, 0, 0, 1, 0, {{"NR", {{"-1", "-1"}}}}}};
  b.records = {
      {"HOUSEHOLD-MEMBER", std::string("1\0          ", 12), 1, 20,
       {{"AGE", 3, 3, 0, 1, 5, 0, {{"LOW", {{" 25", " 25"}, {"100", "999"}}}}},
        {"AGE-GROUPS", 3, 3, 0, 1, 1, 1, {{"A_VERY_LONG_VALU", {{" 10", " 20"}}}}},
        {"OTHER-SET", 3, 3, 0, 1, 1, 1, {{"X", {{" 30", " 30"}}}}},
        {"COMMENT", 6, 20, 1},
        {"SEX", 26, 3, 1, 0, 1, 0, {{"F", {{"F", "F"}}}}}}},
      {"ABCDEFGHIJKLMNO", std::string("2\0          ", 12), 0, 1, {}},
  };
  std::string expected = b.Build();
  DdBuilder::PutI16(expected, b.RecordAt(1) + 39, 0);  // first item of a record without items: not significant
  const std::string written = ReadTextFile(target);
  ASSERT_EQ(written.size(), expected.size());
  // The date and time of writing are today's.
  EXPECT_TRUE(std::regex_match(written.substr(20, 8), std::regex(R"(\d\d/\d\d/\d\d)"))) << written.substr(20, 8);
  EXPECT_TRUE(std::regex_match(written.substr(28, 8), std::regex(R"(\d\d:\d\d:\d\d)"))) << written.substr(28, 8);
  // Once both fields have been checked, they are copied into the expectation so the rest compares
  // byte for byte.
  expected.replace(20, 16, written.substr(20, 16));
  EXPECT_EQ(written, expected);
}

// Without a record type the header says none. A .dcf may also state a negative length,
// which means none as well; a record type value is then cut to its field (12 bytes kept).
TEST_F(ToOrvaTest, WithoutRecordTypeTheHeaderSaysNone) {
  struct Case {
    int length;
    std::string value, stored;
  };
  // Length 0 with an empty value stores twelve blanks. Length -4 with 200 'T's stores only the
  // first twelve.
  const Case cases[] = {{0, "", std::string(12, ' ')}, {-4, std::string(200, 'T'), std::string(12, 'T')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CDataDict dict;
    dict.SetRecTypeStart(1);
    dict.SetRecTypeLen(c.length);
    CDictLevel level;
    CDictRecord rec = MakeRecord("R", c.value, true, 7, {MakeItem("X", 1, 1)});
    level.AddRecord(&rec);
    dict.AddLevel(&level);
    ASSERT_TRUE(Convert(dict, target));
    const std::string bytes = ReadTextFile(target);
    // Header offsets 46 and 48 hold the record-type start and length, both -1 here.
    EXPECT_EQ(DdBuilder::GetI16(bytes, 46), -1);
    EXPECT_EQ(DdBuilder::GetI16(bytes, 48), -1);
    // The first record entry follows the 512-byte header. Its type field at +17 holds the 12 value
    // bytes and then four NULs.
    EXPECT_EQ(bytes.substr(512 + 17, 16), c.stored + std::string(4, '\0'));
    // +33 is the required flag and +35 the maximum number of records (7 was given).
    EXPECT_EQ(DdBuilder::GetI16(bytes, 512 + 33), 1);
    EXPECT_EQ(DdBuilder::GetI16(bytes, 512 + 35), 7);
  }
}

TEST_F(ToOrvaTest, LevelsCollapseIntoOneCommonAndOneRecordList) {
  CDataDict dict;
  for (int l = 0; l < 2; ++l) {
    CDictLevel level;
    // ID0 is at column 1 and ID1 at column 3; both are 2 wide.
    CDictItem id = MakeItem("ID" + std::to_string(l), 1 + 2 * l, 2);
    level.GetIdItemsRec()->AddItem(&id);
    CDictRecord rec = MakeRecord("REC" + std::to_string(l), "", true, 1, {MakeItem("X" + std::to_string(l), 5, 1)});
    level.AddRecord(&rec);
    dict.AddLevel(&level);
  }
  ASSERT_TRUE(Convert(dict, target));
  // One warning, and the conversion still succeeds.
  EXPECT_EQ(host.texts(), std::vector<std::string>{"Travo Data Dictionary has more than one level!\n\nFile organization "
                                                   "is collaped to one level in ORVA 3.1 Data Dictionary."});
  DdBuilder b;
  b.maxRecordLength = 5;
  // Both levels' id items end up in the single COMMON, in level order, at 0 and 2.
  b.common = {{"ID0", 0, 2}, {"ID1", 2, 2}};
  b.records = {{"REC0", std::string(15, ' '), 1, 1, {{"X0", 4, 1}}}, {"REC1", std::string(15, ' '), 1, 1, {{"X1", 4, 1}}}};
  // A record with no type value is expected with twelve blanks in its type field.
  for (auto& r : b.records) r.recType = std::string(12, ' ');
  std::string expected = b.Build();
  const std::string written = ReadTextFile(target);
  ASSERT_EQ(written.size(), expected.size());
  expected.replace(20, 16, written.substr(20, 16));
  EXPECT_EQ(written, expected);
}

// Every stop leaves the target as it was and no temporary file behind.
TEST_F(ToOrvaTest, FailuresKeepThePreviousFile) {
  struct Case {
    const char* what;
    std::function<void(CDataDict&, RecordingHost&)> setup;
    std::string message;
  };
  // The first record of the first level: the R0 that every case starts from.
  auto record = [](CDataDict& d) -> CDictRecord* { return d.GetLevel(0)->GetRecord(0); };
  const Case cases[] = {
      {"numeric item over 15", [&](CDataDict& d, RecordingHost&) { CDictItem big = MakeItem("BIG", 1, 16); record(d)->AddItem(&big); },
       "In ORVA 3.1, a numeric data item cannot be longer than 15 characters.\n\nYou must shorten item: BIG"},
      {"decimal character",
       [&](CDataDict& d, RecordingHost&) {
         CDictItem price = MakeItem("PRICE", 1, 5, NumericType, 2);
         price.SetDecChar(true);
         record(d)->AddItem(&price);
       },
       "ORVA 3.1 cannot handle items containing decimal characters\nItem:  PRICE"},
      {"101st record",
       [&](CDataDict& d, RecordingHost&) {
         // R0 plus R1 to R100 makes 101 records, so R100 is the one refused and named.
         for (int r = 1; r <= 100; ++r) {
           CDictRecord rec = MakeRecord("R" + std::to_string(r), "", false, 1, {});
           d.GetLevel(0)->AddRecord(&rec);
         }
       },
       "Error adding record: R100"},
      {"101st COMMON item",
       [&](CDataDict& d, RecordingHost&) {
         // C0 to C100: the 101st COMMON item is C100.
         for (int i = 0; i <= 100; ++i) {
           CDictItem id = MakeItem("C" + std::to_string(i), 1, 1);
           d.GetLevel(0)->GetIdItemsRec()->AddItem(&id);
         }
       },
       "Error adding item: C100"},
      {"2801st value name",
       [&](CDataDict& d, RecordingHost&) {
         CDictItem item = MakeItem("MANY", 1, 1);
         // 2801 value names, each without pairs: only their count is over the limit.
         std::vector<CDictValue> values(2801, MakeValue("V", {}));
         AddValues(item, values);
         record(d)->AddItem(&item);
       },
       "Too many value names for an ORVA 3.1 dictionary."},
      {"value area past 20000 bytes",
       [&](CDataDict& d, RecordingHost&) {
         CDictItem item = MakeItem("WIDE", 1, 10);
         // 1001 pairs, each 10 + 10 bytes wide, make 20020 bytes, past 20000.
         std::vector<CDictVPair> pairs(1001, CDictVPair("1", "2"));
         AddValues(item, {MakeValue("ALL", pairs)});
         record(d)->AddItem(&item);
       },
       "Too many values for an ORVA 3.1 dictionary."},
      // ORVA 3.1 keeps positions and counts in 16 bits: what does not fit is refused, not wrapped.
      {"maximum records past 16 bits", [&](CDataDict& d, RecordingHost&) { record(d)->SetMaxRecs(40000); },
       "Error adding record: R0"},
      {"item reaching past column 32767",
       [&](CDataDict& d, RecordingHost&) { CDictItem far = MakeItem("FAR", 32760, 9); record(d)->AddItem(&far); },
       "Error adding item: FAR"},
      {"occurrences past 16 bits",
       [&](CDataDict& d, RecordingHost&) {
         // 70000 does not fit in 16 bits.
         CDictItem many = MakeItem("MANY", 1, 1, AlphaType, 0, 70000);
         record(d)->AddItem(&many);
       },
       "Error adding item: MANY"},
      {"cancel", [&](CDataDict&, RecordingHost& h) { h.cancelAtCheck = 1; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh host per case, so messages and the cancel setting do not carry over.
    host = RecordingHost();
    // The target already exists, so each case can show it is left untouched.
    std::ofstream(target) << "OLD CONTENT";
    CDataDict dict;
    CDictLevel level;
    CDictRecord rec = MakeRecord("R0", "", true, 1, {MakeItem("X", 1, 1)});
    level.AddRecord(&rec);
    dict.AddLevel(&level);
    c.setup(dict, host);
    EXPECT_FALSE(Convert(dict, target));
    EXPECT_EQ(host.texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(ReadTextFile(target), "OLD CONTENT");
    // Only the input and the old target may remain, so no temporary file survives.
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.dcf", "out.dd"}));
    // Every progress display that was opened has been closed again.
    EXPECT_EQ(host.progressOpen, 0);
  }
}

TEST_F(ToOrvaTest, UnreadableTravoDictionaryWritesNothing) {
  std::ofstream(target) << "OLD CONTENT";
  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
  };
  for (const Case& c : {Case{"missing", ""}, Case{"malformed", "this is not a dictionary\n[[[\n"}}) {
    SCOPED_TRACE(c.what);
    host = RecordingHost();
    // The input is removed first, so the "missing" case has no file at all. The loop then writes
    // it for the "malformed" case.
    fs::remove(input);
    if (!c.content.empty()) std::ofstream(input) << c.content;
    EXPECT_FALSE(Run(KIND_TRAVO_TO_ORVA31, input, target));
    ASSERT_EQ(host.messages.size(), 1u);
    // The path is set between two spaces, and the reader's reason follows the colon.
    const std::string prefix = "Travo Data Dictionary  " + input + "  could not be read:\n";
    EXPECT_EQ(host.messages[0].text.rfind(prefix, 0), 0u) << host.messages[0].text;
    EXPECT_GT(host.messages[0].text.size(), prefix.size());  // with the reason
    EXPECT_EQ(ReadTextFile(target), "OLD CONTENT");
    EXPECT_EQ(host.progressOpen, 0);
  }
}

#ifndef _WIN32  // POSIX locks held by a forked child
TEST_F(ToOrvaTest, OutputThatCannotBeCreatedIsReported) {
  CDataDict dict = RoundTripDictionary();
  {
    std::ofstream(target) << "OLD CONTENT";
    // A read lock held by another process keeps the target from being opened for writing. The lock
    // ends with the block.
    ChildLock reader(target, F_RDLCK);
    EXPECT_FALSE(Convert(dict, target));
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Error opening file  " + target +
                                                     "  for writing.\n\nFile in use by another process."});
    EXPECT_EQ(ReadTextFile(target), "OLD CONTENT");
  }
  host = RecordingHost();
  // A path whose folders do not exist. The reason in the message is the system's text for it.
  const std::string nowhere = dir.file("no/such/folder/out.dd");
  EXPECT_FALSE(Convert(dict, nowhere));
  EXPECT_EQ(host.texts(),
            std::vector<std::string>{"Error opening file  " + nowhere + "  for writing.\n\nNo such file or directory"});
}
#endif

TEST_F(ToOrvaTest, OutputNameGetsTheDdExtension) {
  // A folder with a dot in its name: "a.b/inner" must still get ".dd" instead of being taken to
  // have the extension ".b/inner".
  fs::create_directory(dir.file("a.b"));
  struct Case {
    std::string output, written;
  };
  const Case cases[] = {
      {"out.DD", "out.DD"}, {"plain", "plain.dd"}, {"a.b/inner", "a.b/inner.dd"}, {"other.txt", "other.dd"}};
  CDataDict dict = RoundTripDictionary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_TRUE(Convert(dict, dir.file(c.output)));
    EXPECT_TRUE(fs::exists(dir.file(c.written)));
  }
  // Writing to out.DD did not also create a lower-case out.dd.
  EXPECT_FALSE(fs::exists(dir.file("out.dd")));
}

#ifndef _WIN32  // POSIX file modes
TEST_F(ToOrvaTest, ReplacedFileKeepsItsPermissions) {
  std::ofstream(target) << "OLD CONTENT";
  // The mode is set explicitly, so the check below does not depend on the umask.
  chmod(target.c_str(), 0644);
  CDataDict dict = RoundTripDictionary();
  ASSERT_TRUE(Convert(dict, target));
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The content changed, so the file really was replaced and not left alone.
  EXPECT_NE(ReadTextFile(target), "OLD CONTENT");
}
#endif

// The application's record and item counters follow the conversion: where it ended, or the
// record and item it stopped at.
TEST_F(ToOrvaTest, TheAppKnowsWhereTheConversionStands) {
  CDataDict dict = RoundTripDictionary();
  ASSERT_TRUE(Convert(dict, target));
  // Counters are zero-based: 3 means one past the last of records 0, 1 and 2.
  EXPECT_EQ(app.m_nOrvaRecord, 3);  // past the last of three records
  EXPECT_EQ(app.m_nOrvaItem, 0);    // which has no items

  CDictRecord* person = dict.GetLevel(0)->GetRecord(0);
  // A 16-character numeric item added after AGE_GROUP, NAME and NAME_FIRST becomes item index 3 of
  // record 0.
  CDictItem tooLong = MakeItem("INCOME", 30, 16);
  person->AddItem(&tooLong);
  // Cleared so the single expected message is the new one.
  host.messages.clear();
  EXPECT_FALSE(Convert(dict, target));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(app.m_nOrvaRecord, 0);  // the first record
  EXPECT_EQ(app.m_nOrvaItem, 3);    // its fourth item
}

}  // namespace
