/*
 * Ties the file names page's labels, boxes and Browse buttons to the logic's file names. The page
 * writes the logic's four texts into the controls. It passes edits, Browse clicks, focus on the
 * output box and Finish on to the logic, then moves the focus to the box the logic names. The
 * logic reaches the file dialog through a chooser that the page installs on each activation.
 */
#include "app/wizard/FilePage.h"

#include <QEvent>

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Only a changed text is written, so that the cursor stays where the user left it.
void SetText(QLineEdit* edit, const CVornString& text) {
  const QString value = ToQString(text);
  if (edit->text() != value) edit->setText(value);
}

void SetText(QLabel* label, const CVornString& text) { label->setText(ToQString(text)); }

}  // namespace

CFilePage::CFilePage()
    : CWizardPage(IDD_FILE_NAMES),
      m_inputLabel(Place(new QLabel(QString::fromUtf8(ControlOf(IDC_INPUT_LABEL).text)), ControlOf(IDC_INPUT_LABEL))),
      m_inputEdit(Place(new QLineEdit, ControlOf(IDC_INPUT_FILE))),
      m_inputBrowse(Place(new QPushButton(QString::fromUtf8(ControlOf(IDC_BROWSE_INPUT).text)),
                          ControlOf(IDC_BROWSE_INPUT))),
      m_outputLabel(Place(new QLabel(QString::fromUtf8(ControlOf(IDC_OUTPUT_LABEL).text)), ControlOf(IDC_OUTPUT_LABEL))),
      m_outputEdit(Place(new QLineEdit, ControlOf(IDC_OUTPUT_FILE))),
      m_outputBrowse(Place(new QPushButton(QString::fromUtf8(ControlOf(IDC_BROWSE_OUTPUT).text)),
                           ControlOf(IDC_BROWSE_OUTPUT))) {
  m_inputLabel->setBuddy(m_inputEdit);
  m_outputLabel->setBuddy(m_outputEdit);
  // Enter finishes the wizard, as in every other page, rather than opening a dialog.
  m_inputBrowse->setAutoDefault(false);
  m_outputBrowse->setAutoDefault(false);

  connect(m_inputBrowse, &QPushButton::clicked, this, &CFilePage::OnBrowseInput);
  connect(m_outputBrowse, &QPushButton::clicked, this, &CFilePage::OnBrowseOutput);
  // Only the user's edits count: the page's own writes into the boxes must not undo a
  // name the save dialog has already confirmed.
  connect(m_inputEdit, &QLineEdit::textEdited, this, &CFilePage::OnEdited);
  connect(m_outputEdit, &QLineEdit::textEdited, this, &CFilePage::OnEdited);
  m_inputEdit->installEventFilter(this);
  m_outputEdit->installEventFilter(this);
}

// Valid only once the page is on a CConvertSheet, since Sheet() is dereferenced without a check.
CFileNamesLogic& CFilePage::Names() const { return Sheet()->Logic().Files(); }

void CFilePage::UpdateData(bool save) {
  CFileNamesLogic& names = Names();
  // Save copies all four texts, the labels included, so whatever the controls show becomes the
  // logic's state.
  if (save) {
    names.m_sInputLabel = m_inputLabel->text().toStdString();
    names.m_sInputFile = m_inputEdit->text().toStdString();
    names.m_sOutputLabel = m_outputLabel->text().toStdString();
    names.m_sOutputFile = m_outputEdit->text().toStdString();
  } else {
    SetText(m_inputLabel, names.m_sInputLabel);
    SetText(m_inputEdit, names.m_sInputFile);
    SetText(m_outputLabel, names.m_sOutputLabel);
    SetText(m_outputEdit, names.m_sOutputFile);
  }
}

void CFilePage::ShowActivation(const PageActivation&) {
  // Installed again on each activation, so the logic's dialog requests go to this page and its
  // m_chooser.
  Names().SetFileChooser([this](const FileChooseRequest& request) { return ChooseFile(request); });
  UpdateData(false);
}

std::optional<std::string> CFilePage::ChooseFile(const FileChooseRequest& request) {
  const FileDialogRequest dialog{request.open,          ToQString(request.title),  ToQString(request.defaultExt),
                                 ToQString(request.fileName), ToQString(request.filter), ToQString(request.folder)};
  const std::optional<QString> chosen = m_chooser(this, dialog);
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

// Any value other than Input or Output only refreshes the texts and leaves the focus where it is.
void CFilePage::ShowAndFocus(NameBox box) {
  UpdateData(false);
  if (box == NameBox::Input) m_inputEdit->setFocus(Qt::OtherFocusReason);
  if (box == NameBox::Output) m_outputEdit->setFocus(Qt::OtherFocusReason);
}

void CFilePage::OnEdited() {
  // Both boxes' current texts go to the logic on each edit in either box, not only the edited one.
  Names().OnEdited(m_inputEdit->text().toStdString(), m_outputEdit->text().toStdString());
}

bool CFilePage::eventFilter(QObject* watched, QEvent* event) {
  // The Sheet() check keeps focus events that arrive before the page is on a sheet away from
  // Names().
  if (event->type() == QEvent::FocusIn && Sheet()) {
    // Focus in the input box only refreshes the texts from the logic; focus in the output box
    // first lets the logic complete and propose names.
    if (watched == m_inputEdit) UpdateData(false);
    if (watched == m_outputEdit) OnOutputFocus();
  }
  return CWizardPage::eventFilter(watched, event);
}

void CFilePage::OnBrowseInput() { ShowAndFocus(Names().OnBrowseInput()); }

void CFilePage::OnBrowseOutput() { ShowAndFocus(Names().OnBrowseOutput()); }

void CFilePage::OnOutputFocus() {
  Names().OnOutputFocus();
  UpdateData(false);
}

// Finish is checked against the boxes' texts as they stand. The box the logic names as faulty gets
// the focus, and only NameBox::None lets QWizard accept the page.
bool CFilePage::OnWizardFinish() {
  const NameBox fault =
      Sheet()->Logic().OnWizardFinish(m_inputEdit->text().toStdString(), m_outputEdit->text().toStdString());
  ShowAndFocus(fault);
  return fault == NameBox::None;
}
