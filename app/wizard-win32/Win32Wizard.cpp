#include "app/wizard-win32/Win32Wizard.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "app/Version.h"
#include "app/wizard-win32/Win32FileDialog.h"
#include "app/wizardlogic/WizardLogic.h"
#include "libs/platform/Platform.h"
#include "res/StringTable.h"

namespace {

// What every page's dialog procedure shares: the logic, and whether the sheet closed with
// Finish. One lives on RunWin32Wizard's stack for the run.
struct SheetState {
  HINSTANCE instance;
  CWizardLogic& logic;
  HICON icon = nullptr;
  HWND sheet = nullptr;
  bool finished = false;
};

// A page's own state, kept in its window (DWLP_USER).
struct PageState {
  SheetState* sheet;
  int dialogId;
  // True while the page writes the logic's texts into its boxes, so that the change
  // notifications of that writing are not taken for the user's editing.
  bool showing = false;
};

PageState* StateOf(HWND page) { return reinterpret_cast<PageState*>(GetWindowLongPtrW(page, DWLP_USER)); }

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return platform::Utf8OfUtf16(text);
}

std::string ItemText(HWND page, int id) { return TextOf(GetDlgItem(page, id)); }

void SetItemText(HWND page, int id, const std::string& text) {
  // Only a changed text is set, so that a box's caret and selection stay where they are.
  if (ItemText(page, id) != text) SetDlgItemTextW(page, id, platform::Utf16Of(text).c_str());
}

// ---------------------------------------------------------------- the sheet

LRESULT CALLBACK SheetSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == IDM_ABOUTBOX) {
    ShowAboutBox(reinterpret_cast<SheetState*>(data)->instance, hWnd);
    return 0;
  }
  return DefSubclassProc(hWnd, message, wParam, lParam);
}

// Once, when the first page starts: the About item at the end of the system menu, and the
// sheet's big and small icon.
void InitSheetWindow(SheetState& state, HWND sheet) {
  if (state.sheet) return;
  state.sheet = sheet;
  const char* about = LoadResString(IDS_ABOUT_BUTTON);
  if (HMENU menu = GetSystemMenu(sheet, FALSE); menu && about && *about) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, platform::Utf16Of(about).c_str());
  }
  SendMessageW(sheet, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(state.icon));
  SendMessageW(sheet, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state.icon));
  SetWindowSubclass(sheet, SheetSubclassProc, 1, reinterpret_cast<DWORD_PTR>(&state));
}

void SetWizardButtons(HWND page, const WizardButtons& buttons) {
  DWORD flags = 0;
  if (buttons.back) flags |= PSWIZB_BACK;
  if (buttons.next) flags |= PSWIZB_NEXT;
  if (buttons.finish) flags |= PSWIZB_FINISH;
  PropSheet_SetWizButtons(GetParent(page), flags);
}

// A notification's answer: the page to go to (0 for the adjacent one, -1 to stay), or
// whether Finish is refused.
INT_PTR Answer(HWND page, LONG_PTR result) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

// ---------------------------------------------------------------- the choice pages

int SelectedRadio(HWND page, int count) {
  for (int i = 0; i < count; ++i)
    if (IsDlgButtonChecked(page, IDC_RADIO_FIRST + i) == BST_CHECKED) return i;
  return 0;
}

int RadioCountOf(int dialogId) {
  const PageLayout* layout = FindPageLayout(dialogId);
  return layout ? RadioCount(*layout) : 0;
}

// ---------------------------------------------------------------- the file names page

// Writes the logic's four texts into the page's labels and boxes.
void ShowFileNames(HWND page) {
  PageState& state = *StateOf(page);
  const CFileNamesLogic& files = state.sheet->logic.Files();
  state.showing = true;
  SetItemText(page, IDC_INPUT_LABEL, files.m_sInputLabel);
  SetItemText(page, IDC_INPUT_FILE, files.m_sInputFile);
  SetItemText(page, IDC_OUTPUT_LABEL, files.m_sOutputLabel);
  SetItemText(page, IDC_OUTPUT_FILE, files.m_sOutputFile);
  state.showing = false;
}

// Moves the focus to box through the dialog's own next-control message, so that the box's
// focus handler runs.
void FocusBox(HWND page, NameBox box) {
  if (box == NameBox::None) return;
  const int id = box == NameBox::Input ? IDC_INPUT_FILE : IDC_OUTPUT_FILE;
  SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, id)), TRUE);
}

void OnFileNamesCommand(HWND page, int id, int code) {
  PageState& state = *StateOf(page);
  CFileNamesLogic& files = state.sheet->logic.Files();
  if (code == EN_CHANGE && !state.showing && (id == IDC_INPUT_FILE || id == IDC_OUTPUT_FILE)) {
    files.OnEdited(ItemText(page, IDC_INPUT_FILE), ItemText(page, IDC_OUTPUT_FILE));
  } else if (code == EN_SETFOCUS && id == IDC_OUTPUT_FILE) {
    files.OnOutputFocus();
    ShowFileNames(page);
  } else if (code == EN_SETFOCUS && id == IDC_INPUT_FILE) {
    ShowFileNames(page);
  } else if (code == BN_CLICKED && (id == IDC_BROWSE_INPUT || id == IDC_BROWSE_OUTPUT)) {
    const NameBox box = id == IDC_BROWSE_INPUT ? files.OnBrowseInput() : files.OnBrowseOutput();
    ShowFileNames(page);
    FocusBox(page, box);
  }
}

INT_PTR OnFinish(HWND page) {
  CWizardLogic& logic = StateOf(page)->sheet->logic;
  const NameBox refused = logic.OnWizardFinish(ItemText(page, IDC_INPUT_FILE), ItemText(page, IDC_OUTPUT_FILE));
  ShowFileNames(page);
  if (refused != NameBox::None) {
    FocusBox(page, refused);
    return Answer(page, TRUE);
  }
  StateOf(page)->sheet->finished = true;
  return Answer(page, FALSE);
}

// ---------------------------------------------------------------- every page

INT_PTR OnNotify(HWND page, const NMHDR& header) {
  PageState& state = *StateOf(page);
  CWizardLogic& logic = state.sheet->logic;
  const int radios = RadioCountOf(state.dialogId);
  switch (header.code) {
    case PSN_SETACTIVE: {
      const PageActivation activation = logic.OnSetActive(state.dialogId);
      if (activation.select && radios > 0)
        CheckRadioButton(page, IDC_RADIO_FIRST, IDC_RADIO_FIRST + radios - 1, IDC_RADIO_FIRST + *activation.select);
      if (state.dialogId == IDD_FILE_NAMES) ShowFileNames(page);
      SetWizardButtons(page, activation.buttons);
      return Answer(page, 0);
    }
    case PSN_WIZNEXT: {
      const int target = logic.OnNext(state.dialogId, SelectedRadio(page, radios));
      return Answer(page, target == CWizardLogic::kNoPage ? -1 : target);
    }
    case PSN_WIZBACK: {
      const int target = logic.BackTarget(state.dialogId);
      return Answer(page, target == CWizardLogic::kNoPage ? -1 : target);
    }
    case PSN_WIZFINISH:
      return OnFinish(page);
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto& sheetPage = *reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    auto* state = reinterpret_cast<PageState*>(sheetPage.lParam);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    InitSheetWindow(*state->sheet, GetParent(page));
    // A choice page starts from its first button; the family page's activation selects
    // the remembered family.
    if (const int radios = RadioCountOf(state->dialogId); radios > 0)
      CheckRadioButton(page, IDC_RADIO_FIRST, IDC_RADIO_FIRST + radios - 1, IDC_RADIO_FIRST);
    return TRUE;
  }
  if (!StateOf(page)) return FALSE;
  if (message == WM_NOTIFY) return OnNotify(page, *reinterpret_cast<const NMHDR*>(lParam));
  if (message == WM_COMMAND && StateOf(page)->dialogId == IDD_FILE_NAMES) {
    OnFileNamesCommand(page, LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool RunWin32Wizard(HINSTANCE instance, CWizardLogic& logic) {
  SheetState state{instance, logic};
  state.icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CONVERT));
  // The file dialogs are owned by the sheet, which exists by the time a page is shown.
  logic.Files().SetFileChooser(
      [&state](const FileChooseRequest& request) { return RunWin32FileDialog(state.sheet, request); });

  std::array<PageState, CWizardLogic::kPageOrder.size()> pageStates{};
  std::array<PROPSHEETPAGEW, CWizardLogic::kPageOrder.size()> pages{};
  for (size_t i = 0; i < pages.size(); ++i) {
    pageStates[i] = PageState{&state, CWizardLogic::kPageOrder[i]};
    PROPSHEETPAGEW& page = pages[i];
    page.dwSize = sizeof page;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEW(pageStates[i].dialogId);
    page.pfnDlgProc = PageProc;
    page.lParam = reinterpret_cast<LPARAM>(&pageStates[i]);
  }
  const std::wstring caption = platform::Utf16Of(LoadResString(IDS_APP_TITLE));
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_USEHICON;
  header.hInstance = instance;
  header.hIcon = state.icon;
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = 0;
  header.ppsp = pages.data();
  PropertySheetW(&header);
  return state.finished;
}

void ShowAboutBox(HINSTANCE instance, HWND owner) {
  const std::wstring caption = platform::Utf16Of(std::string("About ") + kAboutProgramName);
  const std::wstring text = platform::Utf16Of(std::string(kAboutProgramName) + "\n\n" + LoadResString(IDS_APP_TITLE) +
                                              "\nVersion " TRAVO_VERSION);
  MSGBOXPARAMSW box{};
  box.cbSize = sizeof box;
  box.hwndOwner = owner;
  box.hInstance = instance;
  box.lpszText = text.c_str();
  box.lpszCaption = caption.c_str();
  box.dwStyle = MB_OK | MB_USERICON;
  box.lpszIcon = MAKEINTRESOURCEW(IDI_CONVERT);
  MessageBoxIndirectW(&box);
}
