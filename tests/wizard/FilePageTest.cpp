// The file names page: texts per kind, completion, the output proposal, the file dialogs
// and the checks of Finish, through the widgets. The completion's cases are the logic's
// (tests/wizardlogic).
#include <fstream>

#include "WizardTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Drives the file names page of the wizard through its widgets and checks what it shows,
// completes, proposes, remembers and refuses. Each test opens the page for a conversion kind from
// 0 to 4 with OpenFilePageFor, types into the edits or clicks the Browse buttons, then reads the
// edit texts, the page's Names(), the remembered folder settings, the focused widget and the
// messages the recording host collected. File dialogs are replaced by ScriptedChooser, which
// records each request and the current folder when it opened and returns a scripted answer. Each
// test runs with its own temporary folder as the current folder, so relative names resolve inside
// it.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// Converts Qt text so EXPECT_EQ can compare it with string literals and with Path results.
std::string Str(const QString& text) { return text.toStdString(); }

// A file dialog that records what it was asked and answers from a script.
struct ScriptedChooser {
  // One entry per dialog opened, in click order; tests read back() for the latest one.
  std::vector<FileDialogRequest> requests;
  // The current folder at the moment each dialog opened, parallel to requests; it shows which
  // folder the page made current before opening the dialog.
  std::vector<std::string> cwdAtOpen;
  // Returned by every call; left empty it acts as a cancelled dialog.
  std::optional<QString> answer;

  // The function captures this, so the chooser must stay alive for as long as the page may open a
  // dialog through it.
  QtFileChooser Function() {
    return [this](QWidget*, const FileDialogRequest& request) {
      requests.push_back(request);
      cwdAtOpen.push_back(fs::current_path().string());
      return answer;
    };
  }
};

}  // namespace

class FilePageTest : public WizardTest {
 protected:
  // The current folder is set after the base setup so that relative names typed in a test, such as
  // "survey", complete to names inside dir_ and match Path results.
  void SetUp() override {
    WizardTest::SetUp();
    fs::current_path(dir_.path());
  }
  std::string Path(const std::string& name) const { return dir_.file(name); }
  // Empty when the key was never written, which FocusOnTheOutputBoxWithNoInputChangesNothing
  // expects for the to folder.
  CVornString Setting(const char* key) { return Str(TestSettings().GetString(QString::fromUtf8(key))); }
  // Moving the focus into the output box is what triggers the input's completion and the output
  // proposal.
  void FocusOutput(CFilePage& page) { QTest::mouseClick(page.OutputEdit(), Qt::LeftButton); }
  QWidget* Focused() const { return QApplication::focusWidget(); }

  TempDir dir_;
};

TEST_F(FilePageTest, LabelsTitlesExtensionsAndFiltersFollowTheKind) {
  struct Expected {
    int kind;
    const char *inLabel, *inTitle, *inExt, *inFilter;
    const char *outLabel, *outTitle, *outExt, *outFilter;
  };
  const char* travoFilter = "Travo Dict (*.dcf)|*.dcf|All Files (*.*)|*.*||";
  const char* veskFilter = "VESK Dict (*.dic)|*.dic|VESK Work Dict (*.wst)|*.wst|All Files (*.*)|*.*||";
  const Expected cases[] = {
      {0, "&Convert ORVA 3.1 Data Dictionary file", "ORVA 3.1 Data Dictionary", "dd",
       "ORVA 3.1 Dict (*.dd)|*.dd|All Files (*.*)|*.*||", "&to Travo Data Dictionary file",
       "Travo Data Dictionary", "dcf", travoFilter},
      {1, "&Convert ORVA 4.1 Data Dictionary file", "ORVA 4.1 Data Dictionary", "ddw",
       "ORVA 4.1 Dict (*.ddw)|*.ddw|All Files (*.*)|*.*||", "&to Travo Data Dictionary file",
       "Travo Data Dictionary", "dcf", travoFilter},
      {2, "&Convert Travo Data Dictionary", "Travo Data Dictionary", "dcf", travoFilter,
       "&to ORVA 3.1 Data Dictionary file", "ORVA 3.1 Data Dictionary", "dd",
       "ORVA 3.1 Dict (*.dd)|*.dd|All Files (*.*)|*.*||"},
      {3, "&Convert VESK Data Dictionary file", "VESK Data Dictionary", "dic,wst", veskFilter,
       "&to Travo Data Dictionary file", "Travo Data Dictionary", "dcf", travoFilter},
      {4, "&Convert VESK Data Dictionary file", "VESK Data Dictionary", "dic,wst", veskFilter,
       "&to Travo Forms file", "Travo Forms", "fmf",
       "Travo Forms (*.fmf)|*.fmf|All Files (*.*)|*.*||"},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.kind);
    CFilePage& page = OpenFilePageFor(e.kind);
    EXPECT_EQ(Str(page.InputLabel()->text()), e.inLabel);
    EXPECT_EQ(Str(page.OutputLabel()->text()), e.outLabel);
    // The buddy makes the & mnemonic in the input label move the focus to the input edit.
    EXPECT_EQ(page.InputLabel()->buddy(), page.InputEdit());

    ScriptedChooser chooser;
    page.SetFileChooser(chooser.Function());
    // With no answer set, both dialogs act as cancelled and change nothing, but each request is
    // still recorded: the input's first and the output's second.
    Click(page.InputBrowse());
    Click(page.OutputBrowse());
    ASSERT_EQ(chooser.requests.size(), 2u);
    const FileDialogRequest& in = chooser.requests[0];
    const FileDialogRequest& out = chooser.requests[1];
    // The input dialog opens files and the output dialog saves them; the filters use the
    // |-separated form that ends in ||.
    EXPECT_TRUE(in.open);
    EXPECT_EQ(Str(in.title), e.inTitle);
    EXPECT_EQ(Str(in.defaultExt), e.inExt);
    EXPECT_EQ(Str(in.filter), e.inFilter);
    EXPECT_FALSE(out.open);
    EXPECT_EQ(Str(out.title), e.outTitle);
    EXPECT_EQ(Str(out.defaultExt), e.outExt);
    EXPECT_EQ(Str(out.filter), e.outFilter);
  }
}

TEST_F(FilePageTest, TypedInputIsCompletedAndAnOutputProposedWhenTheOutputBoxGetsTheFocus) {
  CFilePage& page = OpenFilePageFor(1);
  Type(page.InputEdit(), "survey");
  FocusOutput(page);
  // "survey" for kind 1 gains the extension ddw and the current folder; the proposal keeps the
  // stem and takes dcf.
  EXPECT_EQ(Str(page.InputEdit()->text()), Path("survey.ddw"));
  EXPECT_EQ(Str(page.OutputEdit()->text()), Path("survey.dcf"));
  EXPECT_EQ(page.Names().m_sInputFile, Path("survey.ddw"));
  EXPECT_EQ(page.Names().m_sOutputFile, Path("survey.dcf"));
  EXPECT_EQ(Setting(kKeyFromFolder), dir_.path().string());
  EXPECT_EQ(Setting(kKeyToFolder), dir_.path().string());
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(FilePageTest, FocusOnTheOutputBoxWithNoInputChangesNothing) {
  TestSettings().WriteString(kKeyFromFolder, QStringLiteral("/remembered"));
  CFilePage& page = OpenFilePageFor(0);
  // Blanks alone count as no input, so the text stays as typed, nothing is proposed and neither
  // remembered folder is written.
  Type(page.InputEdit(), "   ");
  FocusOutput(page);
  EXPECT_EQ(Str(page.InputEdit()->text()), "   ");
  EXPECT_EQ(Str(page.OutputEdit()->text()), "");
  EXPECT_EQ(Setting(kKeyFromFolder), "/remembered");
  EXPECT_EQ(Setting(kKeyToFolder), "");
}

TEST_F(FilePageTest, AnOutputAlreadyFilledIsNeverReplaced) {
  fs::create_directories(dir_.path() / "in");
  Touch(dir_.path() / "in" / "survey.dd");
  CFilePage& page = OpenFilePageFor(0);
  Type(page.OutputEdit(), "mine.dcf");
  Type(page.InputEdit(), "survey");
  FocusOutput(page);
  // Completion uses the current folder, not the "in" subfolder, even though only "in" holds a
  // survey.dd.
  EXPECT_EQ(page.Names().m_sInputFile, Path("survey.dd"));
  EXPECT_EQ(Str(page.OutputEdit()->text()), Path("mine.dcf"));  // the same file, no proposal

  ScriptedChooser chooser;
  chooser.answer = QString::fromStdString(Path("in/survey.dd"));
  page.SetFileChooser(chooser.Function());
  Click(page.InputBrowse());
  // An output that is already filled keeps its name, whether the input changed by typing or by the
  // dialog.
  EXPECT_EQ(page.Names().m_sInputFile, Path("in/survey.dd"));
  EXPECT_EQ(Str(page.OutputEdit()->text()), Path("mine.dcf"));
}

TEST_F(FilePageTest, EveryActivationEmptiesBothNames) {
  CFilePage& page = OpenFilePageFor(1);
  Type(page.InputEdit(), "survey");
  FocusOutput(page);
  ASSERT_FALSE(page.OutputEdit()->text().isEmpty());
  // Going back and forward activates the page again, which empties both names and sets
  // m_bCheckOutput back to 1, so Finish asks about an existing output again.
  Back();
  Next();
  EXPECT_EQ(page.InputEdit()->text(), QString());
  EXPECT_EQ(page.OutputEdit()->text(), QString());
  EXPECT_EQ(page.Names().m_sInputFile, "");
  EXPECT_EQ(page.Names().m_bCheckOutput, 1);
}

TEST_F(FilePageTest, BrowseUsesAndRemembersTheFoldersAndProposesTheOutput) {
  fs::create_directories(dir_.path() / "in");
  fs::create_directories(dir_.path() / "out");
  Touch(dir_.path() / "in" / "survey.dd");
  TestSettings().WriteString(kKeyFromFolder, QString::fromStdString(Path("in")));
  TestSettings().WriteString(kKeyToFolder, QString::fromStdString(Path("out")));
  CFilePage& page = OpenFilePageFor(0);
  ScriptedChooser chooser;
  page.SetFileChooser(chooser.Function());

  // A cancelled dialog changes nothing but the current folder.
  Click(page.InputBrowse());
  // The input dialog opens in the remembered from folder and makes it current, even when it is
  // then cancelled.
  EXPECT_EQ(chooser.cwdAtOpen.back(), Path("in"));
  EXPECT_EQ(Str(chooser.requests.back().folder), Path("in"));
  EXPECT_EQ(page.Names().m_sInputFile, "");
  EXPECT_EQ(page.Names().m_sOutputFile, "");

  chooser.answer = QString::fromStdString(Path("in/survey.dd"));
  Click(page.InputBrowse());
  EXPECT_EQ(page.Names().m_sInputFile, Path("in/survey.dd"));
  // The proposal is placed beside the chosen input, with the output extension dcf.
  EXPECT_EQ(page.Names().m_sOutputFile, Path("in/survey.dcf"));
  EXPECT_EQ(Setting(kKeyFromFolder), Path("in"));
  // The to folder follows the proposal and replaces "out", which is why the next step writes "out"
  // again.
  EXPECT_EQ(Setting(kKeyToFolder), Path("in"));
  EXPECT_EQ(Focused(), page.InputEdit());

  TestSettings().WriteString(kKeyToFolder, QString::fromStdString(Path("out")));
  chooser.answer = QString::fromStdString(Path("out/result.dcf"));
  Click(page.OutputBrowse());
  EXPECT_EQ(chooser.cwdAtOpen.back(), Path("out"));
  // The save dialog starts with the current output name, here the proposal.
  EXPECT_EQ(Str(chooser.requests.back().fileName), Path("in/survey.dcf"));
  EXPECT_EQ(page.Names().m_sOutputFile, Path("out/result.dcf"));
  EXPECT_EQ(Str(page.OutputEdit()->text()), Path("out/result.dcf"));
  EXPECT_EQ(Setting(kKeyToFolder), Path("out"));
  // 0 because the save dialog asks about replacing on its own, so Finish will not ask again.
  EXPECT_EQ(page.Names().m_bCheckOutput, 0);
  EXPECT_EQ(Focused(), page.OutputEdit());
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(FilePageTest, BrowseRefusesANameWithInvalidCharacters) {
  CFilePage& page = OpenFilePageFor(0);
  ScriptedChooser chooser;
  page.SetFileChooser(chooser.Function());
  Type(page.InputEdit(), "in?.dd");
  Click(page.InputBrowse());
  Type(page.OutputEdit(), "out<.dcf");
  Click(page.OutputBrowse());
  // A name with ? or < is refused before any dialog opens, with the name shown first in the
  // message.
  EXPECT_TRUE(chooser.requests.empty());
  EXPECT_EQ(host_.texts(), (std::vector<std::string>{
                               "in?.dd\n\nThis path name contains invalid characters.",
                               "out<.dcf\n\nThis path name contains invalid characters."}));
  // The focus stays in the output box, the box of the last refused name.
  EXPECT_EQ(Focused(), page.OutputEdit());
}

TEST_F(FilePageTest, FinishRefusesWithTheMessageAndTheFocusOfTheFirstCheckThatFails) {
  Touch(dir_.path() / "survey.dd");
  fs::create_directories(dir_.path() / "folder.dcf");
  struct Case {
    std::string input, output;
    std::string message;  // the exact text, or its start when it ends in '*'
    bool inputAtFault;
  };
  const std::string in = Path("survey.dd");
  // The input is checked before the output, and within each box the order is: empty or blank,
  // invalid characters, then existence; the page stays on IDD_FILE_NAMES with the focus in the
  // faulty box.
  const Case cases[] = {
      {"", Path("x.dcf"), "No input file name given!", true},
      {"  ", Path("x.dcf"), "No input file name given!", true},
      {"sur|vey.dd", Path("x.dcf"), "sur|vey.dd\n\nThis path name contains invalid characters.", true},
      {Path("missing.dd"), Path("x.dcf"), "File " + Path("missing.dd") + " does not exist.*", true},
      {in, "", "No output file name given!", false},
      {in, "x*.dcf", "x*.dcf\n\nThis path name contains invalid characters.", false},
      {in, Path("nowhere/x.dcf"), "Folder " + Path("nowhere") + " does not exist.*", false},
      {in, Path("folder.dcf"), Path("folder.dcf") + " is a folder, not a file.*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.messages.clear();
    CFilePage& page = OpenFilePageFor(0);
    Type(page.OutputEdit(), QString::fromStdString(c.output));
    Type(page.InputEdit(), QString::fromStdString(c.input));
    page.InputEdit()->setFocus();  // the names stay as typed: no completion
    Finish();
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(sheet_->currentId(), IDD_FILE_NAMES);
    ASSERT_EQ(host_.messages.size(), 1u);
    const std::string& shown = host_.messages[0].text;
    // Only a message ending in '*' is compared as a prefix: "File <path> does not exist.*" must
    // match the first size minus 1 characters, while "x*.dcf\n\n..." ends in '.' and is compared
    // whole.
    if (c.message.back() == '*') {
      EXPECT_EQ(shown.substr(0, c.message.size() - 1), c.message.substr(0, c.message.size() - 1));
    } else {
      EXPECT_EQ(shown, c.message);
    }
    EXPECT_EQ(Focused(), c.inputAtFault ? page.InputEdit() : page.OutputEdit());
  }
}

TEST_F(FilePageTest, AnExistingOutputIsReplacedOnlyAfterAYesUnlessTheSaveDialogChoseIt) {
  Touch(dir_.path() / "survey.dd");
  Touch(dir_.path() / "survey.dcf");
  CFilePage& page = OpenFilePageFor(0);
  Type(page.InputEdit(), QString::fromStdString(Path("survey.dd")));
  Type(page.OutputEdit(), QString::fromStdString(Path("survey.dcf")));

  Finish();  // the recording host answers No
  ASSERT_EQ(host_.messages.size(), 1u);
  // The low four bits of the style select the buttons, apart from the icon bits, so the question
  // offers Yes and No.
  EXPECT_EQ(host_.messages[0].style & 0xF, unsigned{MB_YESNO});
  EXPECT_TRUE(sheet_->isVisible());
  EXPECT_EQ(Focused(), page.OutputEdit());

  host_.answers.push_back(IDYES);
  // Yes is queued, so the question is asked a second time, answered, and the sheet closes as
  // accepted.
  Finish();
  EXPECT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(sheet_->result(), QDialog::Accepted);
  EXPECT_FALSE(sheet_->isVisible());

  // Chosen in the save dialog, which asks on its own: no second question.
  host_.messages.clear();
  CFilePage& again = OpenFilePageFor(0);
  Type(again.InputEdit(), QString::fromStdString(Path("survey.dd")));
  ScriptedChooser chooser;
  chooser.answer = QString::fromStdString(Path("survey.dcf"));
  again.SetFileChooser(chooser.Function());
  // The output chosen in the save dialog sets m_bCheckOutput to 0, so Finish asks nothing.
  Click(again.OutputBrowse());
  Finish();
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(sheet_->result(), QDialog::Accepted);

  // Typing in a box afterwards asks again.
  host_.messages.clear();
  CFilePage& third = OpenFilePageFor(0);
  third.SetFileChooser(chooser.Function());
  Type(third.InputEdit(), QString::fromStdString(Path("survey.dd")));
  Click(third.OutputBrowse());
  // A space followed by Backspace leaves the text unchanged, but the edit alone is enough to set
  // m_bCheckOutput back to 1.
  QTest::keyClicks(third.InputEdit(), " ");
  QTest::keyClick(third.InputEdit(), Qt::Key_Backspace);
  EXPECT_EQ(third.Names().m_bCheckOutput, 1);
  Finish();
  // The new question gets the host's default answer, No, so the sheet stays open.
  EXPECT_EQ(host_.messages.size(), 1u);
  EXPECT_TRUE(sheet_->isVisible());
}

// Finish asks about every existing file the conversion writes, by its own name and the forms
// file first, and not about a name whose extension the conversion replaces; a name chosen
// in the save dialog was asked about there. The first No keeps the page open.
TEST_F(FilePageTest, EveryExistingFileTheConversionWritesIsAskedAbout) {
  Touch(dir_.path() / "survey.dic");
  Touch(dir_.path() / "survey.dcf");
  struct Case {
    std::string what;
    int kind;
    std::string input, output;
    std::vector<std::string> existing;
    bool saveDialog;  // the output chosen in the save dialog
    std::vector<int> answers;
    std::vector<std::string> asked;
    bool finished;
  };
  // Kind 4 writes the forms file and a dcf dictionary of the same stem, and the forms file is
  // asked about first. Kind 3 with hh.xyz writes hh.dcf only, so hh.xyz is never asked about. A
  // name chosen in the save dialog skips only its own question, and the name the conversion
  // derives from it is still asked about.
  const Case cases[] = {
      {"forms and their dictionary", 4, "survey.dic", "hh.fmf", {"hh.fmf", "hh.dcf"}, false, {IDYES, IDYES},
       {"hh.fmf", "hh.dcf"}, true},
      {"a No to the dictionary", 4, "survey.dic", "hh.fmf", {"hh.fmf", "hh.dcf"}, false, {IDYES, IDNO},
       {"hh.fmf", "hh.dcf"}, false},
      {"a No to the forms", 4, "survey.dic", "hh.fmf", {"hh.fmf", "hh.dcf"}, false, {IDNO}, {"hh.fmf"}, false},
      {"the dictionary only", 4, "survey.dic", "hh.fmf", {"hh.dcf"}, false, {IDNO}, {"hh.dcf"}, false},
      {"forms chosen in the save dialog", 4, "survey.dic", "hh.fmf", {"hh.fmf", "hh.dcf"}, true, {IDNO},
       {"hh.dcf"}, false},
      {"VESK, another extension", 3, "survey.dic", "hh.xyz", {"hh.xyz", "hh.dcf"}, false, {IDYES}, {"hh.dcf"}, true},
      {"to ORVA 3.1, another extension, chosen in the save dialog", 2, "survey.dcf", "x.xyz", {"x.xyz", "x.dd"},
       true, {IDNO}, {"x.dd"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses its own subfolder, named by its index in cases, so the files one case creates
    // cannot answer another case's questions.
    const fs::path folder = dir_.path() / std::to_string(&c - cases);
    fs::create_directories(folder);
    for (const std::string& name : c.existing) Touch(folder / name);
    const std::string output = (folder / c.output).string();
    CFilePage& page = OpenFilePageFor(c.kind);
    Type(page.InputEdit(), QString::fromStdString(Path(c.input)));
    ScriptedChooser chooser;
    if (c.saveDialog) {
      chooser.answer = QString::fromStdString(output);
      page.SetFileChooser(chooser.Function());
      Click(page.OutputBrowse());
    } else {
      Type(page.OutputEdit(), QString::fromStdString(output));
    }
    host_.messages.clear();
    // The answers are used in order. The first No ends Finish, so no later file is asked about and
    // the page stays open.
    host_.answers.assign(c.answers.begin(), c.answers.end());
    Finish();
    std::vector<std::string> questions;
    for (const std::string& name : c.asked)
      questions.push_back((folder / name).string() + "\n\nThis file already exists.\nDo you want to replace it?");
    EXPECT_EQ(host_.texts(), questions);
    EXPECT_EQ(sheet_->isVisible(), !c.finished);
    if (!c.finished) {
      EXPECT_EQ(Focused(), page.OutputEdit());
    }
  }
}

// An output that is the input file itself, by a link or as the dictionary beside a forms
// file, is refused before any question, with the focus in the output box.
TEST_F(FilePageTest, AnOutputThatIsTheInputIsRefused) {
  Touch(dir_.path() / "survey.ddw");
  Touch(dir_.path() / "hh.dcf");
  // Through the link, link.dcf and survey.ddw are the same file, so the check must compare files,
  // not just the text of their names.
  fs::create_symlink(Path("survey.ddw"), Path("link.dcf"));
  struct Case {
    int kind;
    std::string input, output, refused;
  };
  // In the third case the forms output hh.fmf would write the dictionary hh.dcf, which is the
  // input, so the refusal names hh.dcf rather than the typed output.
  const Case cases[] = {
      {1, "survey.ddw", "survey.ddw", "survey.ddw"},
      {1, "survey.ddw", "link.dcf", "link.dcf"},
      {4, "hh.dcf", "hh.fmf", "hh.dcf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    CFilePage& page = OpenFilePageFor(c.kind);
    Type(page.InputEdit(), QString::fromStdString(Path(c.input)));
    Type(page.OutputEdit(), QString::fromStdString(Path(c.output)));
    host_.messages.clear();
    // Yes answers are queued so that any replace question would go through and be counted; only
    // the refusal is expected, shown with OK and an exclamation icon.
    host_.answers = {IDYES, IDYES};
    Finish();
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text,
              Path(c.refused) + "\n\nThis file is the input of the conversion.\nIt cannot be replaced by the output.");
    EXPECT_EQ(host_.messages[0].style, unsigned{MB_OK | MB_ICONEXCLAMATION});
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(Focused(), page.OutputEdit());
  }
}

TEST_F(FilePageTest, NamesTypedRelativeKeepNamingTheirFilesWhenTheFolderChanges) {
  fs::create_directories(dir_.path() / "out");
  Touch(dir_.path() / "survey.ddw");
  // A second survey.ddw exists in "out", so an input wrongly resolved against "out" would point to
  // that file.
  Touch(dir_.path() / "out" / "survey.ddw");  // the same name in the folder Browse goes to
  TestSettings().WriteString(kKeyToFolder, QString::fromStdString(Path("out")));
  CFilePage& page = OpenFilePageFor(1);
  Type(page.InputEdit(), "survey.ddw");
  ScriptedChooser chooser;
  chooser.answer = QString::fromStdString(Path("out/result.dcf"));
  page.SetFileChooser(chooser.Function());
  // The dialog opens in the to folder "out", which becomes current, but the relative input typed
  // earlier still names the file in dir_.
  Click(page.OutputBrowse());  // changes to "out", then the output box gets the focus
  EXPECT_EQ(chooser.cwdAtOpen.back(), Path("out"));
  EXPECT_EQ(page.Names().m_sInputFile, Path("survey.ddw"));
  EXPECT_EQ(page.Names().m_sOutputFile, Path("out/result.dcf"));

  // A relative output typed before the input's folder becomes current stays where it was.
  fs::current_path(dir_.path());
  CFilePage& again = OpenFilePageFor(1);
  Type(again.OutputEdit(), "result.dcf");
  Type(again.InputEdit(), "out/survey");
  FocusOutput(again);
  EXPECT_EQ(again.Names().m_sInputFile, Path("out/survey.ddw"));
  // The output typed before completion stays resolved against dir_, not the input's folder "out".
  EXPECT_EQ(again.Names().m_sOutputFile, Path("result.dcf"));
}
