// The wizard's decisions with no toolkit: driven as a face drives them, with settings kept in
// memory, a recording host and a scripted file dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingHost.h"
#include "app/ConvertApp.h"
#include "app/wizardlogic/WizardLogic.h"
#include "libs/platform/Platform.h"
#include "libs/util/FileNames.h"

namespace fs = std::filesystem;

namespace {

constexpr WizardButtons kNextOnly{false, true, false};
constexpr WizardButtons kBackAndNext{true, true, false};
constexpr WizardButtons kBackAndFinish{true, false, true};

const char kInvalid[] = "\n\nThis path name contains invalid characters.";

// A file dialog that records what it was asked and answers from a script.
struct ScriptedChooser {
  std::vector<FileChooseRequest> requests;
  std::vector<std::string> folderAtOpen;  // the current directory when it opened
  std::optional<std::string> answer;

  FileChooser Function() {
    return [this](const FileChooseRequest& request) {
      requests.push_back(request);
      folderAtOpen.push_back(VornGetFullFileName(platform::Utf8Of(fs::current_path())));
      return answer;
    };
  }
};

void Touch(const std::string& path) { std::ofstream(platform::PathOf(path)) << "x"; }

class WizardLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = fs::current_path();
    fs::current_path(dir_.path());
    root_ = VornGetFullFileName(platform::Utf8Of(dir_.path()));
    logic_.Files().SetFileChooser(chooser_.Function());
  }
  void TearDown() override { fs::current_path(savedFolder_); }

  // The full name of parts joined under the test's folder, with this system's separators.
  template <class... Parts>
  std::string Path(const Parts&... parts) const {
    std::string path = root_;
    ((path = platform::JoinPath(path, parts)), ...);
    return path;
  }
  std::string CurrentFolder() const { return VornGetFullFileName(platform::Utf8Of(fs::current_path())); }
  CFileNamesLogic& Names() { return logic_.Files(); }

  // Walks from the start page to the file names page with kind chosen, as the buttons do.
  void WalkTo(int kind) {
    logic_.OnSetActive(IDD_CONVERT);
    const int choice = logic_.OnNext(IDD_CONVERT, kind < KIND_VESK_TO_TRAVO ? 0 : 1);
    logic_.OnSetActive(choice);
    const int files = logic_.OnNext(choice, kind < KIND_VESK_TO_TRAVO ? kind : kind - KIND_VESK_TO_TRAVO);
    ASSERT_EQ(files, IDD_FILE_NAMES);
    logic_.OnSetActive(files);
  }

  TempDir dir_;
  fs::path savedFolder_;
  std::string root_;
  CMemoryWizardSettings settings_;
  RecordingHost host_;
  CWizardLogic logic_{settings_, host_};
  ScriptedChooser chooser_;
};

}  // namespace

// Each kind's way through the pages: the family page leads to its choice page, the choice
// sets the kind, and Back from the file names page returns to the choice page of the kind.
TEST_F(WizardLogicTest, PagesLeadToTheKindsChoicePageAndBack) {
  struct Case {
    int family;  // button on the family page
    int choicePage;
    int button;  // on the choice page
    int kind;
  };
  const Case cases[] = {{0, IDD_ORVA, 0, 0}, {0, IDD_ORVA, 1, 1}, {0, IDD_ORVA, 2, 2},
                        {1, IDD_VESK, 0, 3}, {1, IDD_VESK, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(CWizardLogic::StartPage(), IDD_CONVERT);
    EXPECT_EQ(logic_.OnSetActive(IDD_CONVERT).buttons, kNextOnly);
    EXPECT_EQ(logic_.NextTarget(IDD_CONVERT, c.family), c.choicePage);
    ASSERT_EQ(logic_.OnNext(IDD_CONVERT, c.family), c.choicePage);

    const PageActivation choice = logic_.OnSetActive(c.choicePage);
    EXPECT_EQ(choice.buttons, kBackAndNext);
    EXPECT_FALSE(choice.select);  // the buttons keep the choice made in this run
    EXPECT_EQ(logic_.BackTarget(c.choicePage), IDD_CONVERT);
    ASSERT_EQ(logic_.OnNext(c.choicePage, c.button), IDD_FILE_NAMES);
    EXPECT_EQ(logic_.Kind(), c.kind);

    EXPECT_EQ(logic_.OnSetActive(IDD_FILE_NAMES).buttons, kBackAndFinish);
    EXPECT_EQ(logic_.NextTarget(IDD_FILE_NAMES, -1), CWizardLogic::kNoPage);
    EXPECT_EQ(logic_.BackTarget(IDD_FILE_NAMES), c.choicePage);
  }
  EXPECT_EQ(logic_.BackTarget(IDD_CONVERT), CWizardLogic::kNoPage);
  // Kind 5, which no button offers, returns to the VESK page too.
  logic_.SetKind(KIND_TRAVO_TO_VESK);
  EXPECT_EQ(logic_.BackTarget(IDD_FILE_NAMES), IDD_VESK);
}

TEST_F(WizardLogicTest, PagesInTheSheetsOrder) {
  EXPECT_EQ(CWizardLogic::AdjacentPage(IDD_CONVERT, +1), IDD_ORVA);
  EXPECT_EQ(CWizardLogic::AdjacentPage(IDD_ORVA, +1), IDD_VESK);
  EXPECT_EQ(CWizardLogic::AdjacentPage(IDD_VESK, +1), IDD_FILE_NAMES);
  EXPECT_EQ(CWizardLogic::AdjacentPage(IDD_FILE_NAMES, +1), CWizardLogic::kNoPage);
  EXPECT_EQ(CWizardLogic::AdjacentPage(IDD_CONVERT, -1), CWizardLogic::kNoPage);
  EXPECT_EQ(CWizardLogic::AdjacentPage(12345, +1), CWizardLogic::kNoPage);
}

// A selection the page has no button for (none checked) counts as its first button, so that
// no kind outside the page's own is set.
TEST_F(WizardLogicTest, ASelectionWithoutAButtonCountsAsTheFirst) {
  for (int selected : {-1, 3, 99}) {
    logic_.OnNext(IDD_ORVA, selected);
    EXPECT_EQ(logic_.Kind(), KIND_ORVA31_TO_TRAVO);
    logic_.OnNext(IDD_VESK, selected == 3 ? 2 : selected);
    EXPECT_EQ(logic_.Kind(), KIND_VESK_TO_TRAVO);
  }
}

// Only the exact text "ORVA" selects ORVA; Next stores the family, and only Next does.
TEST_F(WizardLogicTest, FamilyIsRememberedExactly) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    int selected;
  };
  const Case cases[] = {{nullptr, 0}, {"ORVA", 0}, {"VESK", 1}, {"orva", 1},
                        {"ORVA ", 1}, {"", 1},     {"other", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    CMemoryWizardSettings settings;
    if (c.stored) settings.WriteString(kKeyFromTo, c.stored);
    CWizardLogic logic(settings, host_);
    EXPECT_EQ(logic.OnSetActive(IDD_CONVERT).select, std::optional<int>(c.selected));
  }

  logic_.NextTarget(IDD_CONVERT, 1);
  EXPECT_TRUE(settings_.Values().empty());  // asking where Next leads stores nothing
  logic_.OnNext(IDD_CONVERT, 1);
  EXPECT_EQ(settings_.GetString(kKeyFromTo), "VESK");
  EXPECT_EQ(logic_.OnSetActive(IDD_CONVERT).select, std::optional<int>(1));
  logic_.OnNext(IDD_CONVERT, 0);
  EXPECT_EQ(settings_.GetString(kKeyFromTo), "ORVA");
}

TEST_F(WizardLogicTest, FileNamesPageTakesTheKindsTexts) {
  struct Case {
    int kind;
    const char *inLabel, *inExt, *outLabel, *outExt, *outFilter;
  };
  const Case cases[] = {
      {0, "&Convert ORVA 3.1 Data Dictionary file", "dd", "&to Travo Data Dictionary file", "dcf",
       "Travo Dict (*.dcf)|*.dcf|All Files (*.*)|*.*||"},
      {1, "&Convert ORVA 4.1 Data Dictionary file", "ddw", "&to Travo Data Dictionary file", "dcf",
       "Travo Dict (*.dcf)|*.dcf|All Files (*.*)|*.*||"},
      {2, "&Convert Travo Data Dictionary", "dcf", "&to ORVA 3.1 Data Dictionary file", "dd",
       "ORVA 3.1 Dict (*.dd)|*.dd|All Files (*.*)|*.*||"},
      {3, "&Convert VESK Data Dictionary file", "dic,wst", "&to Travo Data Dictionary file", "dcf",
       "Travo Dict (*.dcf)|*.dcf|All Files (*.*)|*.*||"},
      {4, "&Convert VESK Data Dictionary file", "dic,wst", "&to Travo Forms file", "fmf",
       "Travo Forms (*.fmf)|*.fmf|All Files (*.*)|*.*||"},
      {5, "&Convert Travo Data Dictionary", "dcf", "&to VESK Data Dictionary file", "dic,wst",
       "VESK Dict (*.dic)|*.dic|VESK Work Dict (*.wst)|*.wst|All Files (*.*)|*.*||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    logic_.SetKind(c.kind);
    logic_.OnSetActive(IDD_FILE_NAMES);
    EXPECT_EQ(Names().m_sInputLabel, c.inLabel);
    EXPECT_EQ(Names().m_sInputExt, c.inExt);
    EXPECT_EQ(Names().m_sOutputLabel, c.outLabel);
    EXPECT_EQ(Names().m_sOutputExt, c.outExt);
    EXPECT_EQ(Names().m_sOutputFilter, c.outFilter);
  }
}

// The output box's focus completes a typed input name and proposes an output name in the
// input's folder, which is remembered as both folders and becomes the current one.
TEST_F(WizardLogicTest, OutputFocusCompletesTheInputAndProposesTheOutput) {
  fs::create_directories(dir_.path() / "in");
  fs::create_directories(dir_.path() / "sub");
  fs::create_directories(dir_.path() / "a.b");
  struct Case {
    int kind;
    std::string typed;
    std::string input;   // after completion
    std::string output;  // proposed
    std::string folder;  // "From Folder", "To Folder" and the current directory
  };
  const std::string root = platform::Utf8Of(platform::PathOf(root_).root_path());  // "/" or "C:\\"
  const Case cases[] = {
      {0, "survey", Path("survey.dd"), Path("survey.dcf"), Path()},
      // An extension given stays, whatever it is; the proposal replaces the last one.
      {1, "survey.old.txt", Path("survey.old.txt"), Path("survey.old.dcf"), Path()},
      // The VESK extension list is appended whole.
      {3, "survey", Path("survey.dic,wst"), Path("survey.dcf"), Path()},
      {4, "in/survey.dic", Path("in", "survey.dic"), Path("in", "survey.fmf"), Path("in")},
      {2, "./in/../in/dict", Path("in", "dict.dcf"), Path("in", "dict.dd"), Path("in")},
      // A '.' in a folder name counts as an extension given; the proposal keeps the folder.
      {0, "a.b/survey", Path("a.b", "survey"), Path("a.b", "survey.dcf"), Path("a.b")},
      // A folder: its name gains the extension as a file name, and it is the input folder.
      {0, "sub", Path("sub", ".dd"), Path("sub", ".dcf"), Path("sub")},
      // A file in a root folder: the root is its folder.
      {0, root + "survey.dd", root + "survey.dd", root + "survey.dcf", root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::current_path(dir_.path());
    WalkTo(c.kind);
    Names().OnEdited(c.typed, "");
    Names().OnOutputFocus();
    EXPECT_EQ(Names().m_sInputFile, c.input);
    EXPECT_EQ(Names().m_sOutputFile, c.output);
    EXPECT_EQ(settings_.GetString(kKeyFromFolder), c.folder);
    EXPECT_EQ(settings_.GetString(kKeyToFolder), c.folder);
    EXPECT_EQ(CurrentFolder(), c.folder);
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(WizardLogicTest, OutputFocusLeavesABlankInputAndAFilledOutputAlone) {
  settings_.WriteString(kKeyFromFolder, "remembered");
  WalkTo(0);
  Names().OnEdited("   ", "");
  Names().OnOutputFocus();
  EXPECT_EQ(Names().m_sInputFile, "   ");
  EXPECT_EQ(Names().m_sOutputFile, "");
  EXPECT_EQ(settings_.GetString(kKeyFromFolder), "remembered");
  EXPECT_EQ(settings_.GetString(kKeyToFolder), "");

  Names().OnEdited("survey", "mine.dcf");
  Names().OnOutputFocus();
  EXPECT_EQ(Names().m_sInputFile, Path("survey.dd"));
  EXPECT_EQ(Names().m_sOutputFile, Path("mine.dcf"));  // the same file: never replaced by a proposal
}

// Browse opens the dialog in the remembered folder with the kind's texts, takes over the
// chosen file and its folder, proposes an output for a chosen input, and leaves the focus in
// its box; a cancelled dialog changes nothing but the current folder.
TEST_F(WizardLogicTest, BrowseUsesAndRemembersTheFoldersAndProposesTheOutput) {
  fs::create_directories(dir_.path() / "in");
  fs::create_directories(dir_.path() / "out");
  Touch(Path("in", "survey.dd"));
  settings_.WriteString(kKeyFromFolder, Path("in"));
  settings_.WriteString(kKeyToFolder, Path("out"));
  WalkTo(0);

  EXPECT_EQ(Names().OnBrowseInput(), NameBox::Input);
  ASSERT_EQ(chooser_.requests.size(), 1u);
  const FileChooseRequest& in = chooser_.requests[0];
  EXPECT_TRUE(in.open);
  EXPECT_EQ(in.title, "ORVA 3.1 Data Dictionary");
  EXPECT_EQ(in.defaultExt, "dd");
  EXPECT_EQ(in.filter, "ORVA 3.1 Dict (*.dd)|*.dd|All Files (*.*)|*.*||");
  EXPECT_EQ(in.fileName, "");
  EXPECT_EQ(VornGetFullFileName(in.folder), Path("in"));
  EXPECT_EQ(chooser_.folderAtOpen.back(), Path("in"));
  EXPECT_EQ(Names().m_sInputFile, "");
  EXPECT_EQ(Names().m_sOutputFile, "");

  chooser_.answer = Path("in", "survey.dd");
  EXPECT_EQ(Names().OnBrowseInput(), NameBox::Input);
  EXPECT_EQ(Names().m_sInputFile, Path("in", "survey.dd"));
  EXPECT_EQ(Names().m_sOutputFile, Path("in", "survey.dcf"));
  EXPECT_EQ(settings_.GetString(kKeyFromFolder), Path("in"));
  EXPECT_EQ(settings_.GetString(kKeyToFolder), Path("in"));

  settings_.WriteString(kKeyToFolder, Path("out"));
  chooser_.answer = Path("out", "result.dcf");
  EXPECT_EQ(Names().OnBrowseOutput(), NameBox::Output);
  const FileChooseRequest& out = chooser_.requests.back();
  EXPECT_FALSE(out.open);
  EXPECT_EQ(out.title, "Travo Data Dictionary");
  EXPECT_EQ(out.defaultExt, "dcf");
  EXPECT_EQ(out.fileName, Path("in", "survey.dcf"));
  EXPECT_EQ(chooser_.folderAtOpen.back(), Path("out"));
  EXPECT_EQ(Names().m_sOutputFile, Path("out", "result.dcf"));
  EXPECT_EQ(settings_.GetString(kKeyToFolder), Path("out"));
  EXPECT_EQ(Names().m_bCheckOutput, 0);
  EXPECT_TRUE(host_.messages.empty());

  // An edit of either box makes Finish ask about the output again.
  Names().OnEdited(Names().m_sInputFile, Names().m_sOutputFile);
  EXPECT_EQ(Names().m_bCheckOutput, 1);
}

// The folder of a file in a root folder is the root itself ("/", "C:\\"), not the drive
// letter alone, which would name the drive's current folder.
TEST_F(WizardLogicTest, AFileInARootFolderHasTheRootAsItsFolder) {
  const std::string root = platform::Utf8Of(platform::PathOf(root_).root_path());
  WalkTo(0);
  chooser_.answer = root + "survey.dd";
  Names().OnBrowseInput();
  EXPECT_EQ(settings_.GetString(kKeyFromFolder), root);
  EXPECT_EQ(Names().m_sOutputFile, root + "survey.dcf");
}

// A name typed relative to the folder the user was in still names that file after Browse
// moved to the remembered folder.
TEST_F(WizardLogicTest, BrowseKeepsARelativeNameNamingTheSameFile) {
  fs::create_directories(dir_.path() / "out");
  settings_.WriteString(kKeyFromFolder, Path("out"));
  WalkTo(1);
  Names().OnEdited("survey.ddw", "");
  Names().OnBrowseInput();  // cancelled
  EXPECT_EQ(CurrentFolder(), Path("out"));
  EXPECT_EQ(Names().m_sInputFile, Path("survey.ddw"));
}

TEST_F(WizardLogicTest, BrowseRefusesANameWithInvalidCharacters) {
  WalkTo(0);
  Names().OnEdited("in?.dd", "");
  EXPECT_EQ(Names().OnBrowseInput(), NameBox::Input);
  Names().OnEdited("", "out<.dcf");
  EXPECT_EQ(Names().OnBrowseOutput(), NameBox::Output);
  EXPECT_TRUE(chooser_.requests.empty());
  EXPECT_EQ(host_.texts(), (std::vector<std::string>{std::string("in?.dd") + kInvalid,
                                                     std::string("out<.dcf") + kInvalid}));
}

// Finish's checks in order: each refusal tells the user and names the box at fault.
TEST_F(WizardLogicTest, FinishRefusesWithTheMessageOfTheFirstCheckThatFails) {
  Touch(Path("survey.dd"));
  fs::create_directories(dir_.path() / "folder.dcf");
  struct Case {
    std::string input, output;
    std::string message;  // the exact text, or its start when it ends in '*'
    NameBox fault;
  };
  const std::string in = Path("survey.dd");
  const Case cases[] = {
      {"", Path("x.dcf"), "No input file name given!", NameBox::Input},
      {"  ", Path("x.dcf"), "No input file name given!", NameBox::Input},
      {"sur|vey.dd", Path("x.dcf"), std::string("sur|vey.dd") + kInvalid, NameBox::Input},
      {Path("missing.dd"), Path("x.dcf"), "File " + Path("missing.dd") + " does not exist.*", NameBox::Input},
      {in, "", "No output file name given!", NameBox::Output},
      {in, "x*.dcf", std::string("x*.dcf") + kInvalid, NameBox::Output},
      {in, Path("nowhere", "x.dcf"), "Folder " + Path("nowhere") + " does not exist.*", NameBox::Output},
      {in, Path("folder.dcf"), Path("folder.dcf") + " is a folder, not a file.*", NameBox::Output},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.messages.clear();
    WalkTo(0);
    EXPECT_EQ(logic_.OnWizardFinish(c.input, c.output), c.fault);
    ASSERT_EQ(host_.messages.size(), 1u);
    const std::string& shown = host_.messages[0].text;
    if (c.message.back() == '*') {
      EXPECT_EQ(shown.substr(0, c.message.size() - 1), c.message.substr(0, c.message.size() - 1));
    } else {
      EXPECT_EQ(shown, c.message);
    }
  }
  host_.messages.clear();
  EXPECT_EQ(logic_.OnWizardFinish(in, Path("x.dcf")), NameBox::None);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(Names().m_sInputFile, in);
  EXPECT_EQ(Names().m_sOutputFile, Path("x.dcf"));
}

// An existing output is replaced only after a Yes, unless the save dialog chose it (it has
// asked already); an edit afterwards asks again.
TEST_F(WizardLogicTest, FinishAsksBeforeReplacingAnOutputTheSaveDialogDidNotChoose) {
  const std::string in = Path("survey.dd"), out = Path("survey.dcf");
  Touch(in);
  Touch(out);
  WalkTo(0);
  EXPECT_EQ(logic_.OnWizardFinish(in, out), NameBox::Output);  // the host answers No
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].style & 0xF, unsigned{MB_YESNO});
  host_.answers.push_back(IDYES);
  EXPECT_EQ(logic_.OnWizardFinish(in, out), NameBox::None);

  host_.messages.clear();
  WalkTo(0);
  chooser_.answer = out;
  Names().OnEdited(in, "");
  Names().OnBrowseOutput();
  EXPECT_EQ(logic_.OnWizardFinish(in, out), NameBox::None);
  EXPECT_TRUE(host_.messages.empty());

  Names().OnEdited(in, out);
  EXPECT_EQ(logic_.OnWizardFinish(in, out), NameBox::Output);
  EXPECT_EQ(host_.messages.size(), 1u);
}

// Back to the choice page and forward again starts from empty boxes, for the kind chosen now.
TEST_F(WizardLogicTest, BackAndForwardAgainEmptiesTheNames) {
  WalkTo(1);
  Names().OnEdited("survey", "");
  Names().OnOutputFocus();
  chooser_.answer = Path("result.dcf");
  Names().OnBrowseOutput();
  ASSERT_FALSE(Names().m_sOutputFile.IsBlank());
  ASSERT_EQ(Names().m_bCheckOutput, 0);

  const int back = logic_.BackTarget(IDD_FILE_NAMES);
  ASSERT_EQ(back, IDD_ORVA);
  logic_.OnSetActive(back);
  logic_.OnSetActive(logic_.OnNext(back, 0));
  EXPECT_EQ(Names().m_sInputFile, "");
  EXPECT_EQ(Names().m_sOutputFile, "");
  EXPECT_EQ(Names().m_bCheckOutput, 1);
  EXPECT_EQ(Names().m_sInputExt, "dd");
}

// After Finish one dispatch of kinds 0 to 5 with the names as Finish left them; nothing
// after Cancel or with a kind outside the table.
TEST_F(WizardLogicTest, DispatchOnlyAfterFinishWithAKindOfTheTable) {
  int calls = 0;
  int kindSeen = -1;
  std::string inputSeen, outputSeen;
  const ConversionDispatch record = [&](int kind, const CVornString& input, const CVornString& output) {
    ++calls;
    kindSeen = kind;
    inputSeen = input;
    outputSeen = output;
  };
  for (int kind : {-1, 6, 0x7fffffff}) {
    logic_.SetKind(kind);
    EXPECT_FALSE(logic_.DispatchFinished(true, record));
  }
  logic_.SetKind(KIND_TRAVO_TO_VESK);
  EXPECT_FALSE(logic_.DispatchFinished(false, record));
  EXPECT_EQ(calls, 0);

  Touch(Path("survey.ddw"));
  WalkTo(KIND_ORVA41_TO_TRAVO);
  ASSERT_EQ(logic_.OnWizardFinish(Path("survey.ddw"), Path("out.dcf")), NameBox::None);
  EXPECT_TRUE(logic_.DispatchFinished(true, record));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kindSeen, KIND_ORVA41_TO_TRAVO);
  EXPECT_EQ(inputSeen, Path("survey.ddw"));
  EXPECT_EQ(outputSeen, Path("out.dcf"));
}

// Messages go to the reporter set last: the face's host once it exists.
TEST_F(WizardLogicTest, MessagesGoToTheReporterSetLast) {
  RecordingHost later;
  logic_.SetReporter(later);
  WalkTo(0);
  logic_.OnWizardFinish("", "");
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(later.texts(), std::vector<std::string>{"No input file name given!"});
  EXPECT_EQ(&logic_.Reporter(), &later);
}
