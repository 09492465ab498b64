#pragma once
// The file names page: its labels, boxes and Browse buttons over the logic's file names
// (CFileNamesLogic), which completes, proposes, remembers and checks the names. The page
// passes on what the user does, shows the logic's texts and moves the focus where it says.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/wizard/ConvertSheet.h"
#include "app/wizard/FileDialog.h"

class CFilePage : public CWizardPage {
  Q_OBJECT

 public:
  CFilePage();

  bool validatePage() override { return OnWizardFinish(); }

  // The names, their texts and the page's state: the logic's, on the sheet.
  CFileNamesLogic& Names() const;

  // Data exchange between the logic's four texts and the controls.
  void UpdateData(bool save);

  void OnBrowseInput();
  void OnBrowseOutput();
  // The output box got the focus: completes the input name, proposes an output name.
  void OnOutputFocus();
  // The checks of Finish, in order; false (after telling the user) keeps the page open.
  bool OnWizardFinish();

  // The file dialog; tests put a scripted one in.
  void SetFileChooser(QtFileChooser chooser) { m_chooser = std::move(chooser); }

  QLabel* InputLabel() const { return m_inputLabel; }
  QLineEdit* InputEdit() const { return m_inputEdit; }
  QPushButton* InputBrowse() const { return m_inputBrowse; }
  QLabel* OutputLabel() const { return m_outputLabel; }
  QLineEdit* OutputEdit() const { return m_outputEdit; }
  QPushButton* OutputBrowse() const { return m_outputBrowse; }

 protected:
  void ShowActivation(const PageActivation& activation) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnEdited();
  // Shows the logic's texts and moves the focus to box, if any.
  void ShowAndFocus(NameBox box);
  // The file dialog as the logic asks for it.
  std::optional<std::string> ChooseFile(const FileChooseRequest& request);

  QLabel* m_inputLabel;
  QLineEdit* m_inputEdit;
  QPushButton* m_inputBrowse;
  QLabel* m_outputLabel;
  QLineEdit* m_outputEdit;
  QPushButton* m_outputBrowse;
  QtFileChooser m_chooser = RunFileDialog;
};
