#pragma once
// Drives the Windows wizard (travo-convert.exe) from another process, as a user would: it
// starts the program, finds its windows, clicks buttons (PSM_PRESSBUTTON, BM_CLICK), types
// into boxes (WM_SETTEXT), moves the focus, reads and answers message boxes. Every wait is
// for a window or a state; the deadline only ends a test whose program hangs.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/wizardlogic/WizardLogic.h"

namespace wizard_driver {

// What ends a hung test: no state a test waits for takes this long on a slow machine.
inline constexpr std::chrono::seconds kDeadline{90};

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// Polls until ready() is true; false when the deadline passed first.
bool WaitUntil(const std::function<bool()>& ready);

// The text of a window of any process.
std::string WindowText(HWND window);

// A Windows path of a path the build gives in the Linux form (/work/...: drive Z: under wine).
std::wstring WindowsPath(const std::string& path);

// A message box as the user sees it: its text and whether it asks Yes or No.
struct Box {
  HWND window = nullptr;
  std::string title;
  std::string text;
  bool question = false;
};

class WizardProgram {
 public:
  // Starts the program in folder.
  explicit WizardProgram(const std::filesystem::path& folder);
  ~WizardProgram();
  WizardProgram(const WizardProgram&) = delete;
  WizardProgram& operator=(const WizardProgram&) = delete;

  bool Started() const { return m_sheet != nullptr; }
  HWND Sheet() const { return m_sheet; }
  // The page shown now, and its dialog id (0 when none).
  HWND Page() const;
  int PageId() const;
  bool WaitForPage(int dialogId) const;
  HWND Item(int id) const { return GetDlgItem(Page(), id); }

  // Clicks radio button index of the page shown (BM_CLICK).
  void ChooseRadio(int index) const;
  // The index of the checked radio button of the page shown, -1 for none.
  int CheckedRadio() const;
  // Presses a wizard button (PSBTN_NEXT, PSBTN_BACK, PSBTN_FINISH, PSBTN_CANCEL).
  void Press(int button) const;
  // Next (or Back), then waits for the page dialogId.
  bool Next(int dialogId) const;
  bool Back(int dialogId) const;
  // Types text into box id of the page shown: its change notification comes as from the user.
  void Type(int id, const std::string& text) const;
  std::string Text(int id) const { return WindowText(Item(id)); }
  // Moves the focus into box id through the dialog's next-control message, as Tab does.
  void Focus(int id) const;
  // The control that has the focus in the program.
  HWND Focused() const;
  // Clicks a push button of the page shown; a message box or dialog it opens stays open.
  void Click(int id) const;
  // Sends a system command to the sheet (its system menu's items).
  void SystemCommand(int command) const;

  // The next message box, or the next dialog titled title when given (a window of the
  // program other than the sheet); nothing when the program ended first or the deadline passed.
  std::optional<Box> WaitForBox(const std::string& title = {}) const;
  // Types name into the file name box of a file dialog and presses its OK button; waits
  // until it is gone.
  bool ChooseInFileDialog(const Box& dialog, const std::string& name) const;
  // Answers box with button (IDOK, IDYES, IDNO, IDCANCEL) and waits until it is gone.
  bool Answer(const Box& box, int button) const;

  // Waits for the program to end, answering OK to every box it shows on the way (a
  // question fails the test). Returns the texts of the boxes, in order.
  std::vector<std::string> FinishAndCollectMessages();
  bool WaitForExit() const;
  bool Exited() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; }

 private:
  // The program's top-level dialogs (class #32770) that are visible.
  std::vector<HWND> Dialogs() const;

  PROCESS_INFORMATION m_process{};
  HWND m_sheet = nullptr;
};

// A page's dialog (a child window) made from its template in module, within parent.
HWND TemplateDialog(HMODULE module, int dialogId, HWND parent);
// A hidden window for such dialogs to stand in.
struct HiddenParent {
  HiddenParent();
  ~HiddenParent();
  HWND window;
};

// The size in pixels of a rectangle of dialog units, for the font of the dialog template
// dialogId in module: made hidden from the same template in this process and mapped by
// MapDialogRect, as the dialog manager maps every control of the page.
SIZE MappedTemplateSize(HMODULE module, int dialogId, int widthDu, int heightDu);

// The same from the font's own metrics, as the dialog manager computes them: the average
// width of the 52 Latin letters (rounded) is 4 units across, the font's height 8 units
// down.
SIZE DialogUnitsInFont(const LOGFONTW& font, int widthDu, int heightDu);

}  // namespace wizard_driver
