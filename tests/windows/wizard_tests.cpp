// The Windows wizard (travo-convert.exe) driven through its real windows under wine: the
// pages as their templates give them, the conversions it runs against the tool's, every
// refusal and question of the file names page, the registry it remembers in, and the
// About item. Each test starts the program in a folder of its own whose name has letters
// beyond ASCII and a space.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "WizardDriver.h"
#include "res/StringTable.h"

namespace fs = std::filesystem;
using namespace wizard_driver;

namespace {

const std::wstring kSettingsKey = L"Software\\Quorvane\\Travo 4.0 Convert Dictionary\\Settings";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a conversion writes, but the date and time of the run an ORVA 3.1 header carries.
std::string Content(const fs::path& path) {
  std::string bytes = Bytes(path);
  if (path.extension() != ".dd") return bytes;
  bytes = std::regex_replace(bytes, std::regex(R"(\d\d/\d\d/\d\d)"), "MM/DD/YY", std::regex_constants::format_first_only);
  return std::regex_replace(bytes, std::regex(R"(\d\d:\d\d:\d\d)"), "HH:MM:SS", std::regex_constants::format_first_only);
}

// Runs a program to its end in folder; its exit status and what it printed, kept in outPath.
struct ProgramRun {
  DWORD status = 1;
  std::string out;
};
ProgramRun RunProgram(std::wstring line, const fs::path& folder, const fs::path& outPath) {
  ProgramRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  run.out = Bytes(outPath);
  return run;
}

// The tool converting input into output, as the kind says.
ProgramRun RunTool(int kind, const fs::path& input, const fs::path& output, const fs::path& folder) {
  const fs::path outPath = folder.parent_path() / (output.filename().wstring() + L".out");
  return RunProgram(L"\"" + WindowsPath(TRAVO_CLI_PATH) + L"\" convert --quiet --kind " + std::to_wstring(kind) + L" \"" +
                        input.wstring() + L"\" \"" + output.wstring() + L"\"",
                    folder, outPath);
}

std::string Utf8Path(const fs::path& path) { return Utf8(path.wstring()); }

// A folder of its own for each test, named with letters beyond ASCII and a space, with the
// examples in it; the remembered settings forgotten.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
    fs::create_directories(folder);
    for (const char* name : {"household.ddw", "household-orva31.dd", "household-vesk.dic"})
      fs::copy_file(fs::path(WindowsPath(std::string(TRAVO_EXAMPLES_DIR) + "/" + name)), folder / name);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str()); }

  // To the file names page for kind: the family, then the direction.
  static void ToFileNames(WizardProgram& wizard, int kind) {
    ASSERT_TRUE(wizard.WaitForPage(IDD_CONVERT));
    wizard.ChooseRadio(kind < 3 ? 0 : 1);
    const int choice = kind < 3 ? IDD_ORVA : IDD_VESK;
    ASSERT_TRUE(wizard.Next(choice));
    wizard.ChooseRadio(kind < 3 ? kind : kind - 3);
    ASSERT_TRUE(wizard.Next(IDD_FILE_NAMES));
  }

  // Finish expected to be refused: the box it shows (answered with button), and the page
  // still open afterwards.
  static std::optional<Box> RefusedFinish(WizardProgram& wizard, int button = IDOK) {
    wizard.Press(PSBTN_FINISH);
    std::optional<Box> box = wizard.WaitForBox();
    if (!box) return box;
    EXPECT_TRUE(wizard.Answer(*box, button));
    EXPECT_FALSE(wizard.Exited());
    EXPECT_EQ(wizard.PageId(), IDD_FILE_NAMES);
    return box;
  }

  TempDir temp;
  fs::path folder = temp.path() / L"Prüfung Ärger";
};

// ---------------------------------------------------------------- pages

// The sheet's own buttons (comctl32's ids for them).
constexpr int kBackButton = 0x3023, kNextButton = 0x3024, kFinishButton = 0x3025;

bool Usable(HWND button) { return button && IsWindowVisible(button) && IsWindowEnabled(button); }

TEST_F(WizardTest, EachPageHasThePixelSizeOfItsDialogUnitsAndItsButtons) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  const HMODULE program = LoadLibraryExW(WindowsPath(TRAVO_WIZARD_PATH).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  // Every page: family, ORVA (and back), VESK, file names.
  const auto check = [&](int dialogId) {
    SCOPED_TRACE(dialogId);
    // Back on every page but the first, Next on every page but the last, which has Finish.
    const HWND sheet = wizard.Sheet();
    EXPECT_EQ(Usable(GetDlgItem(sheet, kBackButton)), dialogId != IDD_CONVERT);
    EXPECT_EQ(Usable(GetDlgItem(sheet, kNextButton)), dialogId != IDD_FILE_NAMES);
    EXPECT_EQ(Usable(GetDlgItem(sheet, kFinishButton)), dialogId == IDD_FILE_NAMES);
    RECT page{};
    GetClientRect(wizard.Page(), &page);
    // The page in pixels is what its 275 x 70 units give in the dialog font wine chooses
    // for 8-point "MS Sans Serif": the template mapped by the dialog manager here
    // (MapDialogRect on the same page made in this process, as the program's dialog manager
    // maps its controls), and the same from the font's metrics (DialogUnitsInFont: the
    // average width of the 52 Latin letters, rounded, is 4 units, the font's height 8).
    const SIZE mapped = MappedTemplateSize(program, dialogId, kPageWidthDu, kPageHeightDu);
    LOGFONTW font{};
    const HDC screen = GetDC(nullptr);
    font.lfHeight = -MulDiv(kDialogFontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    wcscpy(font.lfFaceName, Wide(kDialogFontName).c_str());
    const SIZE computed = DialogUnitsInFont(font, kPageWidthDu, kPageHeightDu);
    EXPECT_EQ(mapped.cx, computed.cx);
    EXPECT_EQ(mapped.cy, computed.cy);
    // The sheet lays the page out itself, in its own units, and gives it the width of its
    // separator line: under wine that may be one pixel more than the 275 units map to.
    EXPECT_NEAR(page.right - page.left, mapped.cx, 1);
    EXPECT_EQ(page.bottom - page.top, mapped.cy);
  };
  ASSERT_TRUE(wizard.WaitForPage(IDD_CONVERT));
  check(IDD_CONVERT);
  ASSERT_TRUE(wizard.Next(IDD_ORVA));
  check(IDD_ORVA);
  ASSERT_TRUE(wizard.Next(IDD_FILE_NAMES));
  check(IDD_FILE_NAMES);
  ASSERT_TRUE(wizard.Back(IDD_ORVA));
  ASSERT_TRUE(wizard.Back(IDD_CONVERT));
  wizard.ChooseRadio(1);
  ASSERT_TRUE(wizard.Next(IDD_VESK));
  check(IDD_VESK);
  FreeLibrary(program);
  wizard.Press(PSBTN_CANCEL);
  EXPECT_TRUE(wizard.WaitForExit());
}

TEST_F(WizardTest, ControlsStandWhereTheLayoutPutsThem) {
  const HMODULE program = LoadLibraryExW(WindowsPath(TRAVO_WIZARD_PATH).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  for (const PageLayout& layout : kWizardPages) {
    SCOPED_TRACE(layout.dialogId);
    HiddenParent parent;
    const HWND page = TemplateDialog(program, layout.dialogId, parent.window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(WindowText(page), layout.caption);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(Utf8(font.lfFaceName), kDialogFontName);
    int found = 0;
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT), ++found) {
      const int id = static_cast<short>(GetDlgCtrlID(control));
      const ControlLayout* expected = FindControl(layout, id);
      ASSERT_NE(expected, nullptr) << "control " << id;
      EXPECT_EQ(WindowText(control), expected->text) << id;
      // The dialog manager maps a control's place and its size each on its own.
      RECT place{expected->rect.x, expected->rect.y, expected->rect.width, expected->rect.height};
      MapDialogRect(page, &place);
      const RECT want{place.left, place.top, place.left + place.right, place.top + place.bottom};
      RECT got{};
      GetWindowRect(control, &got);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&got), 2);
      EXPECT_EQ(got.left, want.left) << id;
      EXPECT_EQ(got.top, want.top) << id;
      EXPECT_EQ(got.right, want.right) << id;
      EXPECT_EQ(got.bottom, want.bottom) << id;
      const LONG style = GetWindowLongW(control, GWL_STYLE);
      if (expected->type == ControlType::RadioButton) {
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON) << id;
        EXPECT_EQ((style & WS_GROUP) != 0, (expected->style & kStyleGroup) != 0) << id;
      }
      if (expected->style & kStyleDefault) EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON) << id;
      if (expected->type == ControlType::Edit) EXPECT_TRUE(style & ES_AUTOHSCROLL) << id;
    }
    EXPECT_EQ(found, static_cast<int>(layout.controls.size()));
    DestroyWindow(page);
  }
  FreeLibrary(program);
}

TEST_F(WizardTest, TheStringTableIsTheProgramsTable) {
  const HMODULE program = LoadLibraryExW(WindowsPath(TRAVO_WIZARD_PATH).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  std::vector<int> ids;
  for (int id = 0; id < 1000; ++id) ids.push_back(id);
  ids.push_back(IDS_APP_TITLE);
  for (int id : ids) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(program, id, reinterpret_cast<wchar_t*>(&text), 0);
    const char* expected = LoadResString(id);
    if (!expected) {
      EXPECT_EQ(length, 0) << id;
      continue;
    }
    EXPECT_EQ(Utf8(std::wstring(text, length)), expected) << id;
  }
  EXPECT_NE(LoadImageW(program, MAKEINTRESOURCEW(IDI_CONVERT), IMAGE_ICON, 32, 32, 0), nullptr);
  FreeLibrary(program);
}

// ---------------------------------------------------------------- conversions

struct KindCase {
  int kind;
  const char* input;                 // in the test's folder; kind 2 reads the tool's .dcf of household.ddw
  std::vector<const char*> outputs;  // what the conversion writes, the name typed first
};

class WizardConversion : public WizardTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(WizardConversion, WritesTheSameBytesAsTheTool) {
  const KindCase& c = GetParam();
  // Both write into the same folder (a forms file names its own path and its dictionary's),
  // the tool's files then set aside.
  const fs::path outputs = folder / L"Ausgabe";
  const fs::path byTool = folder / L"tool";
  fs::create_directories(outputs);
  fs::path input = folder / c.input;
  if (c.kind == 2) {
    input = folder / L"Haushalt ü.dcf";
    ASSERT_EQ(RunTool(1, folder / "household.ddw", input, folder).status, 0u);
  }
  const ProgramRun tool = RunTool(c.kind, input, outputs / c.outputs[0], folder);
  ASSERT_EQ(tool.status, 0u) << tool.out;
  fs::rename(outputs, byTool);
  fs::create_directories(outputs);

  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, c.kind);
  wizard.Type(IDC_INPUT_FILE, Utf8Path(input));
  wizard.Type(IDC_OUTPUT_FILE, Utf8Path(outputs / c.outputs[0]));
  wizard.Press(PSBTN_FINISH);
  wizard.FinishAndCollectMessages();
  for (const char* output : c.outputs) {
    SCOPED_TRACE(output);
    ASSERT_TRUE(fs::exists(outputs / output));
    EXPECT_EQ(Content(outputs / output), Content(byTool / output));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(outputs), fs::directory_iterator()),
            static_cast<long>(c.outputs.size()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WizardConversion,
                         ::testing::Values(KindCase{0, "household-orva31.dd", {"Haushalt.dcf"}},
                                           KindCase{1, "household.ddw", {"Haushalt.dcf"}},
                                           KindCase{2, "", {"Haushalt.dd"}},
                                           KindCase{3, "household-vesk.dic", {"Haushalt.dcf"}},
                                           KindCase{4, "household-vesk.dic", {"Haushalt.fmf", "Haushalt.dcf"}}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(WizardTest, CancelEndsTheProgramWithoutAMessageOrAFile) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, 1);
  wizard.Type(IDC_INPUT_FILE, Utf8Path(folder / "household.ddw"));
  wizard.Type(IDC_OUTPUT_FILE, Utf8Path(folder / "out.dcf"));
  wizard.Press(PSBTN_CANCEL);
  EXPECT_TRUE(wizard.FinishAndCollectMessages().empty());
  EXPECT_FALSE(fs::exists(folder / "out.dcf"));
}

// ---------------------------------------------------------------- the file names page

struct RefusalCase {
  const char* name;
  const char* input;   // "{}" stands for the test's folder
  const char* output;
  const char* text;    // the box's text, "{}" for the folder
  bool question;
  int box;             // the box with the focus afterwards
};

class WizardRefusal : public WizardTest, public ::testing::WithParamInterface<RefusalCase> {};

std::string WithFolder(std::string text, const fs::path& folder) {
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, Utf8Path(folder));
}

TEST_P(WizardRefusal, ShowsItsTextAndKeepsThePageOpen) {
  const RefusalCase& c = GetParam();
  fs::copy_file(folder / "household.ddw", folder / "exists.dcf");
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, 1);
  wizard.Type(IDC_INPUT_FILE, WithFolder(c.input, folder));
  wizard.Type(IDC_OUTPUT_FILE, WithFolder(c.output, folder));
  const std::optional<Box> box = RefusedFinish(wizard, c.question ? IDNO : IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, WithFolder(c.text, folder));
  EXPECT_EQ(box->title, "Travo 4.0 Convert Dictionary");
  EXPECT_EQ(box->question, c.question);
  EXPECT_EQ(wizard.Focused(), wizard.Item(c.box));
}

INSTANTIATE_TEST_SUITE_P(
    Finish, WizardRefusal,
    ::testing::Values(
        RefusalCase{"NoInput", "", "x.dcf", "No input file name given!", false, IDC_INPUT_FILE},
        RefusalCase{"InputWithInvalidCharacters", "a<b.ddw", "x.dcf",
                    "a<b.ddw\n\nThis path name contains invalid characters.", false, IDC_INPUT_FILE},
        RefusalCase{"MissingInput", "{}\\none.ddw", "x.dcf", "File {}\\none.ddw does not exist.", false,
                    IDC_INPUT_FILE},
        RefusalCase{"NoOutput", "{}\\household.ddw", "", "No output file name given!", false, IDC_OUTPUT_FILE},
        RefusalCase{"OutputWithInvalidCharacters", "{}\\household.ddw", "x|y.dcf",
                    "x|y.dcf\n\nThis path name contains invalid characters.", false, IDC_OUTPUT_FILE},
        RefusalCase{"OutputInAMissingFolder", "{}\\household.ddw", "{}\\none\\x.dcf",
                    "Folder {}\\none does not exist.", false, IDC_OUTPUT_FILE},
        RefusalCase{"ExistingOutputNotReplaced", "{}\\household.ddw", "{}\\exists.dcf",
                    "{}\\exists.dcf\n\nThis file already exists.\nDo you want to replace it?", true, IDC_OUTPUT_FILE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardTest, BrowseRefusesANameWithInvalidCharacters) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, 1);
  for (const int box : {IDC_INPUT_FILE, IDC_OUTPUT_FILE}) {
    wizard.Type(box, "a?b");
    wizard.Click(box == IDC_INPUT_FILE ? IDC_BROWSE_INPUT : IDC_BROWSE_OUTPUT);
    const std::optional<Box> shown = wizard.WaitForBox();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "a?b\n\nThis path name contains invalid characters.");
    wizard.Answer(*shown, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return wizard.Focused() == wizard.Item(box); }));
    wizard.Type(box, "");
  }
}

TEST_F(WizardTest, BrowseOpensTheFileDialogWithTheKindsTitle) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, 1);
  wizard.Click(IDC_BROWSE_INPUT);
  const std::optional<Box> dialog = wizard.WaitForBox("ORVA 4.1 Data Dictionary");
  ASSERT_TRUE(dialog);
  wizard.Answer(*dialog, IDCANCEL);
  EXPECT_EQ(wizard.Text(IDC_INPUT_FILE), "");
  wizard.Click(IDC_BROWSE_OUTPUT);
  const std::optional<Box> save = wizard.WaitForBox("Travo Data Dictionary");
  ASSERT_TRUE(save);
  wizard.Answer(*save, IDCANCEL);
}

TEST_F(WizardTest, BackAndForwardAgainEmptiesTheNames) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  ToFileNames(wizard, 1);
  EXPECT_EQ(wizard.Text(IDC_INPUT_LABEL), "&Convert ORVA 4.1 Data Dictionary file");
  EXPECT_EQ(wizard.Text(IDC_OUTPUT_LABEL), "&to Travo Data Dictionary file");
  wizard.Type(IDC_INPUT_FILE, Utf8Path(folder / "household.ddw"));
  wizard.Type(IDC_OUTPUT_FILE, Utf8Path(folder / "out.dcf"));
  ASSERT_TRUE(wizard.Back(IDD_ORVA));
  EXPECT_EQ(wizard.CheckedRadio(), 1);  // the choice made in this run
  wizard.ChooseRadio(2);
  ASSERT_TRUE(wizard.Next(IDD_FILE_NAMES));
  EXPECT_EQ(wizard.Text(IDC_INPUT_FILE), "");
  EXPECT_EQ(wizard.Text(IDC_OUTPUT_FILE), "");
  EXPECT_EQ(wizard.Text(IDC_INPUT_LABEL), "&Convert Travo Data Dictionary");
  EXPECT_EQ(wizard.Text(IDC_OUTPUT_LABEL), "&to ORVA 3.1 Data Dictionary file");
}

// ---------------------------------------------------------------- the registry

// The values under the settings key as `reg query` lists them: "name    REG_SZ    value"
// lines, in the console's (OEM) code page.
std::string RegQuery(const fs::path& folder) {
  return RunProgram(L"reg.exe query \"HKCU\\" + kSettingsKey + L"\"", folder, folder.parent_path() / L"reg.out").out;
}

std::string Oem(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string oem(length, '\0');
  WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), oem.data(), length, nullptr, nullptr);
  return oem;
}

TEST_F(WizardTest, RemembersTheFamilyAndFoldersForTheNextRun) {
  const fs::path elsewhere = folder / L"anderswo";
  fs::create_directories(elsewhere);
  {
    WizardProgram first(elsewhere);
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.CheckedRadio(), 0);  // nothing stored: ORVA
    ToFileNames(first, 3);
    // A name typed with its folder, then Tab: its folder is remembered for both.
    first.Type(IDC_INPUT_FILE, Utf8Path(folder / "household-vesk.dic"));
    first.Focus(IDC_OUTPUT_FILE);
    EXPECT_EQ(first.Text(IDC_OUTPUT_FILE), Utf8Path(folder / "household-vesk.dcf"));
    first.Press(PSBTN_CANCEL);
    ASSERT_TRUE(first.WaitForExit());
  }
  const std::string listed = RegQuery(folder);
  for (const std::wstring& line : {std::wstring(L"FromTo    REG_SZ    VESK"), L"From Folder    REG_SZ    " + folder.wstring(),
                                   L"To Folder    REG_SZ    " + folder.wstring()})
    EXPECT_NE(listed.find(Oem(line)), std::string::npos) << Utf8(line) << "\nin:\n" << listed;

  // The second run starts in another folder: the family and both dialogs' folders come from
  // the registry.
  WizardProgram second(elsewhere);
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.CheckedRadio(), 1);  // VESK, as stored
  second.ChooseRadio(0);
  ASSERT_TRUE(second.Next(IDD_ORVA));
  second.ChooseRadio(1);
  ASSERT_TRUE(second.Next(IDD_FILE_NAMES));
  // Each Browse opens its dialog in its remembered folder: a bare name chosen there is in it.
  const auto browse = [&](int button, const char* title, int box, const char* name) {
    second.Click(button);
    const std::optional<Box> dialog = second.WaitForBox(title);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(second.ChooseInFileDialog(*dialog, name));
    EXPECT_TRUE(WaitUntil([&] { return second.Text(box) == Utf8Path(folder / name); })) << second.Text(box);
  };
  browse(IDC_BROWSE_INPUT, "ORVA 4.1 Data Dictionary", IDC_INPUT_FILE, "household.ddw");
  second.Type(IDC_OUTPUT_FILE, "");
  browse(IDC_BROWSE_OUTPUT, "Travo Data Dictionary", IDC_OUTPUT_FILE, "neu.dcf");
  second.Press(PSBTN_CANCEL);
  EXPECT_TRUE(second.WaitForExit());
  EXPECT_NE(RegQuery(folder).find("FromTo    REG_SZ    ORVA"), std::string::npos);
}

// ---------------------------------------------------------------- the sheet

TEST_F(WizardTest, TheSystemMenusAboutItemShowsTheAboutBox) {
  WizardProgram wizard(folder);
  ASSERT_TRUE(wizard.Started());
  wizard.SystemCommand(IDM_ABOUTBOX);
  const std::optional<Box> about = wizard.WaitForBox("About Mollox");
  ASSERT_TRUE(about);
  EXPECT_EQ(about->text.rfind("Mollox\n\nTravo 4.0 Convert Dictionary\nVersion ", 0), 0u) << about->text;
  wizard.Answer(*about, IDOK);
  EXPECT_FALSE(wizard.Exited());
}

}  // namespace
