#pragma once
// The file names page without its widgets: the input and output names for the chosen kind,
// the file dialogs' requests, completion of a typed input name, a proposed output name,
// remembered folders and the checks that must pass before the wizard may finish.
//
// A face keeps its two boxes and two labels equal to the four text members: after each
// call below it shows them, and where a call names a box it moves the focus there.
// Messages and questions go to the reporter, which the face's host shows.
#include <functional>
#include <optional>
#include <string>

#include "libs/util/Reporter.h"
#include "libs/util/VornString.h"
#include "app/wizardlogic/WizardSettingsStore.h"

inline constexpr int IDS_INVALID_PATH = 151;  // "\n\nThis path name contains invalid characters."

// The page's two name boxes.
enum class NameBox { None, Input, Output };

// What a file dialog is asked to show.
struct FileChooseRequest {
  bool open = true;        // an open dialog for the input, a save dialog for the output
  std::string title;
  std::string defaultExt;  // "dd", or a list such as "dic,wst"
  std::string fileName;    // the name in the box
  std::string filter;      // "Name (*.x)|*.x|...||"
  std::string folder;      // where the dialog opens: the current directory
};

// Shows a file dialog: the chosen file's path (UTF-8), or nothing when the user cancelled.
// A save dialog asks on its own before it lets the user choose an existing file.
using FileChooser = std::function<std::optional<std::string>(const FileChooseRequest&)>;

class CFileNamesLogic {
 public:
  CFileNamesLogic(IWizardSettings& settings, IReporter& reporter);

  // Where its messages go from now on (the face's host).
  void SetReporter(IReporter& reporter) { m_pReporter = &reporter; }
  // The file dialog; until one is set, Browse finds every dialog cancelled.
  void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

  // The page became the current one (going forward or back) for kind: both names are
  // emptied, and the labels, titles, extensions and filters become those of kind.
  void OnSetActive(int kind);
  // The user changed the text of either box: the texts now in the two boxes.
  void OnEdited(const std::string& inputText, const std::string& outputText);
  // The Browse buttons. Each returns the box to move the focus to (its own).
  NameBox OnBrowseInput();
  NameBox OnBrowseOutput();
  // The output box got the focus: completes the input name, proposes an output name.
  void OnOutputFocus();
  // Finish's checks, in order, on the texts now in the boxes: NameBox::None when the wizard
  // may finish, else the box at fault, after the user has been told why.
  NameBox OnWizardFinish(const std::string& inputText, const std::string& outputText, int kind);

  CVornString m_sInputLabel;
  CVornString m_sInputFile;  // the input name handed to the converter
  CVornString m_sOutputLabel;
  CVornString m_sOutputFile;  // the output name handed to the converter
  CVornString m_sInputTitle = "? Title";
  CVornString m_sInputExt = "*";
  CVornString m_sInputFilter = "All Files (*.*)|*.*||";
  CVornString m_sOutputTitle = "? Title";
  CVornString m_sOutputExt = "*";
  CVornString m_sOutputFilter = "All Files (*.*)|*.*||";
  // Whether the output check at Finish asks before replacing an existing file: not when
  // the name came from the save dialog, which has asked already.
  int m_bCheckOutput = 1;
  CVornString m_sMessage;

 private:
  void LoadKindStrings(int kind);
  // Either Browse button: refuses a name with invalid characters, else opens the dialog in
  // the remembered folder and takes over the chosen file and its folder.
  NameBox Browse(bool input);
  // Proposes the output name: the input's file name with the output extension, in the
  // remembered input folder, which becomes the remembered output folder too.
  void ProposeOutputName();
  // One box's checks at Finish (blank, characters, then usable, which tells the user why
  // when it fails); false after telling the user.
  bool CheckName(const CVornString& name, const char* blankMessage, const std::function<bool()>& usable);
  // Shows name followed by string 151.
  void ReportInvalidName(const CVornString& name);
  // Makes folder the current directory; names in the boxes become full paths first.
  void ChangeDirectory(const std::string& folder);
  IReporter& Reporter() const { return *m_pReporter; }

  IWizardSettings& m_settings;
  IReporter* m_pReporter;
  FileChooser m_chooser;
};
