/*
 * Implements the wizard driver: UTF-8 and UTF-16 conversion, a polling wait bounded by kDeadline,
 * and a WizardProgram that starts the wizard, finds its property sheet among the process's visible
 * #32770 dialogs, and drives pages and boxes by sending or posting window messages. Page, PageId,
 * Item and the wizard buttons all go through m_sheet, so they act only once the constructor has
 * found the sheet. Message boxes and file dialogs are found anew on each poll by enumerating the
 * process's top-level windows. The last functions build a page from its template under a hidden
 * parent, so mapped dialog units can be compared with sizes derived from font metrics.
 */
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wizard_driver {

std::wstring Wide(const std::string& utf8) {
  // The first call, with no buffer, returns the length needed; an empty input gives length 0 and
  // an empty result.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool WaitUntil(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a poll, not a wait for time
  }
  return true;
}

std::string WindowText(HWND window) {
  // WM_GETTEXT is carried between processes; the timeout only keeps a hung program from
  // hanging the test.
  std::wstring text(32768, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           10000, &length))
    return {};
  // length counts the characters copied, without the terminator; a failed or timed-out send
  // returns an empty string, and text is capped by the 32768-character buffer.
  text.resize(length);
  return Utf8(text);
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Wide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // For example "/work/a/b.exe" becomes "\work\a\b.exe" and then "Z:\work\a\b.exe"; a path not
  // starting with a separator is left without a drive.
  return wide.rfind(L"\\", 0) == 0 ? L"Z:" + wide : wide;
}

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  // A name longer than 63 characters is cut short, which is enough to compare against "#32770".
  GetClassNameW(window, name, 64);
  return name;
}

struct DialogSearch {
  DWORD process;
  std::vector<HWND> found;
};

// Always returns TRUE so every top-level window is visited; data is the DialogSearch passed by
// Dialogs.
BOOL CALLBACK CollectDialog(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<DialogSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search.process && IsWindowVisible(window) && ClassOf(window) == L"#32770")
    search.found.push_back(window);
  return TRUE;
}

}  // namespace

WizardProgram::WizardProgram(const std::filesystem::path& folder) {
  std::wstring line = L"\"" + WindowsPath(TRAVO_WIZARD_PATH) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const std::wstring cwd = folder.wstring();
  // CreateProcessW may write into the command line, hence the mutable line.data(); on failure
  // m_process stays zeroed and the destructor returns early.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &startup, &m_process)) {
    ADD_FAILURE() << "cannot start the wizard: error " << GetLastError();
    return;
  }
  // The sheet: the program's first dialog that has a current page.
  WaitUntil([this] {
    // Each dialog that answers with a page is assigned, so when several do, the last one
    // enumerated is kept.
    for (HWND dialog : Dialogs())
      if (SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0)) m_sheet = dialog;
    return m_sheet != nullptr || Exited();
  });
  if (!m_sheet) ADD_FAILURE() << "the wizard showed no sheet";
}

WizardProgram::~WizardProgram() {
  if (!m_process.hProcess) return;
  // A test that failed half-way leaves no program behind.
  if (!Exited()) TerminateProcess(m_process.hProcess, 1);
  // Waits even after TerminateProcess, so the handles are closed only once the process has ended.
  WaitForSingleObject(m_process.hProcess, INFINITE);
  CloseHandle(m_process.hThread);
  CloseHandle(m_process.hProcess);
}

std::vector<HWND> WizardProgram::Dialogs() const {
  DialogSearch search{m_process.dwProcessId, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WizardProgram::Page() const {
  return reinterpret_cast<HWND>(SendMessageW(m_sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int WizardProgram::PageId() const {
  const HWND page = Page();
  if (!page) return 0;
  const LRESULT index = SendMessageW(m_sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0);
  // An index outside kPageOrder is reported as 0, the same as no page.
  if (index < 0 || index >= static_cast<LRESULT>(CWizardLogic::kPageOrder.size())) return 0;
  return CWizardLogic::kPageOrder[index];
}

bool WizardProgram::WaitForPage(int dialogId) const {
  // PageId is checked again because the wait also ends when the program exits or the deadline
  // passes.
  return WaitUntil([&] { return PageId() == dialogId || Exited(); }) && PageId() == dialogId;
}

void WizardProgram::ChooseRadio(int index) const {
  SendMessageW(Item(IDC_RADIO_FIRST + index), BM_CLICK, 0, 0);
}

int WizardProgram::CheckedRadio() const {
  // Only the three ids from IDC_RADIO_FIRST are tried; an id the page lacks gives a null handle
  // and is skipped.
  for (int i = 0; i < 3; ++i) {
    const HWND radio = Item(IDC_RADIO_FIRST + i);
    if (radio && SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
  }
  return -1;
}

// Posted rather than sent, so the test thread does not block while the program handles the button,
// for example while Finish shows a box.
void WizardProgram::Press(int button) const { PostMessageW(m_sheet, PSM_PRESSBUTTON, button, 0); }

bool WizardProgram::Next(int dialogId) const {
  Press(PSBTN_NEXT);
  return WaitForPage(dialogId);
}

bool WizardProgram::Back(int dialogId) const {
  Press(PSBTN_BACK);
  return WaitForPage(dialogId);
}

void WizardProgram::Type(int id, const std::string& text) const {
  const std::wstring wide = Wide(text);
  SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void WizardProgram::Focus(int id) const {
  const HWND box = Item(id);
  // With lParam TRUE, wParam is the control itself; the poll then waits until the program's GUI
  // thread reports it focused.
  SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
  WaitUntil([&] { return Focused() == box; });
}

HWND WizardProgram::Focused() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Uses the primary thread id from CreateProcess; null when the query fails.
  return GetGUIThreadInfo(m_process.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

void WizardProgram::Click(int id) const {
  // Posted: what the click opens is modal, and the test answers it.
  PostMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

void WizardProgram::SystemCommand(int command) const { PostMessageW(m_sheet, WM_SYSCOMMAND, command, 0); }

std::optional<Box> WizardProgram::WaitForBox(const std::string& title) const {
  std::optional<Box> box;
  WaitUntil([&] {
    for (HWND dialog : Dialogs()) {
      if (dialog == m_sheet) continue;
      const std::string shown = WindowText(dialog);
      // A requested title must match the window text exactly.
      if (!title.empty() && shown != title) continue;
      // Without a title asked for: message boxes only, not the progress window.
      if (title.empty() && !GetDlgItem(dialog, 0xFFFF)) continue;
      // A message box's text is its static control 0xFFFF.
      box = Box{dialog, shown, WindowText(GetDlgItem(dialog, 0xFFFF)), GetDlgItem(dialog, IDYES) != nullptr};
      return true;
    }
    // With no matching window, polling stops once the program has exited, leaving box empty.
    return Exited();
  });
  return box;
}

bool WizardProgram::Answer(const Box& box, int button) const {
  // lParam carries the button's handle, as the notification of a real click does.
  PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box.window, button)));
  // Counts as answered when the window is destroyed or merely hidden.
  return WaitUntil([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); });
}

bool WizardProgram::ChooseInFileDialog(const Box& dialog, const std::string& name) const {
  // The name box: the combo box cmb13 (0x47C) with its edit, or the edit edt1 (0x480).
  HWND box = GetDlgItem(dialog.window, 0x47C);
  if (box) {
    // Prefers the edit inside the combo box; the combo itself is used when it has none.
    if (const HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr)) box = edit;
  } else {
    box = GetDlgItem(dialog.window, 0x480);
  }
  if (!box) return false;
  const std::wstring wide = Wide(name);
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  return Answer(dialog, IDOK);
}

std::vector<std::string> WizardProgram::FinishAndCollectMessages() {
  std::vector<std::string> texts;
  while (!Exited()) {
    // The loop ends when the program exits or no box appears before the deadline.
    const std::optional<Box> box = WaitForBox();
    if (!box) break;
    texts.push_back(box->text);
    EXPECT_FALSE(box->question) << "unexpected question: " << box->text;
    // A question, already failed by the expectation, is answered No.
    Answer(*box, box->question ? IDNO : IDOK);
  }
  EXPECT_TRUE(WaitForExit());
  return texts;
}

bool WizardProgram::WaitForExit() const {
  // kDeadline in milliseconds: 90 seconds give 90000.
  return WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(kDeadline.count() * 1000)) == WAIT_OBJECT_0;
}

HWND TemplateDialog(HMODULE module, int dialogId, HWND parent) {
  // The procedure returns FALSE for every message, so the dialog manager's default handling alone
  // builds the page.
  return CreateDialogParamW(module, MAKEINTRESOURCEW(dialogId), parent,
                            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
}

HiddenParent::HiddenParent()
    : window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
HiddenParent::~HiddenParent() { DestroyWindow(window); }

SIZE MappedTemplateSize(HMODULE module, int dialogId, int widthDu, int heightDu) {
  HiddenParent parent;
  const HWND dialog = TemplateDialog(module, dialogId, parent.window);
  RECT rect{0, 0, widthDu, heightDu};
  // {-1, -1} marks a dialog that could not be made or mapped.
  if (!dialog || !MapDialogRect(dialog, &rect)) return SIZE{-1, -1};
  DestroyWindow(dialog);
  return SIZE{rect.right, rect.bottom};
}

SIZE DialogUnitsInFont(const LOGFONTW& logFont, int widthDu, int heightDu) {
  const HDC dc = GetDC(nullptr);
  const HFONT font = CreateFontIndirectW(&logFont);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  // 52 is the count of letters in kLetters, without its terminator.
  GetTextExtentPoint32W(dc, kLetters, 52, &letters);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  // The dialog manager's base units: the letters' average width, rounded; the height.
  const int baseX = (letters.cx / 26 + 1) / 2;
  const int baseY = metrics.tmHeight;
  // MulDiv rounds: 275 units with baseX 6 give 412.5, so 413 pixels; 70 units with baseY 13 give
  // 113.75, so 114.
  return SIZE{MulDiv(widthDu, baseX, 4), MulDiv(heightDu, baseY, 8)};
}

}  // namespace wizard_driver
