#pragma once
// The conversion wizard's sheet and the page base: a QWizard face over CWizardLogic. Its
// pages carry the dialog ids, place their controls from the pages' layout data, and ask the
// logic where Next and Back go.
#include <QIcon>
#include <QString>
#include <QWizard>
#include <QWizardPage>

#include "app/wizard/DialogUnits.h"
#include "app/wizard/WizardSettings.h"
#include "app/wizardlogic/WizardLogic.h"
#include "libs/util/Reporter.h"

class CConvertSheet;

class CWizardPage : public QWizardPage {
  Q_OBJECT

 public:
  // The page of dialogId's layout, in the dialog font with its caption as title.
  explicit CWizardPage(int dialogId);

  int dialogId() const { return m_nDialogId; }

  // Runs each time the page becomes the current one, going forward or back: tells the
  // logic, then shows what it answers.
  void OnSetActive();
  // Where Back goes, as the logic says: a page id, or -1 for none.
  int BackTarget() const;

  // Where Next goes, as the logic says. Asked often by QWizard; it has no side effects.
  int nextId() const override;
  // The template's size: the controls stand at fixed places within it.
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  CConvertSheet* Sheet() const;
  const PageLayout& Layout() const { return *m_pLayout; }
  // The radio button the page shows selected, or -1 (a page without any).
  virtual int CurrentSelection() const { return -1; }
  // Shows what the logic answered to the page's activation.
  virtual void ShowActivation(const PageActivation& activation) = 0;
  // Puts control on the page at its layout's rectangle.
  template <class Control>
  Control* Place(Control* control, const ControlLayout& layout) {
    control->setParent(this);
    control->setGeometry(m_units.ToPixels(layout.rect.x, layout.rect.y, layout.rect.width, layout.rect.height));
    return control;
  }
  // The control of id in the page's layout, which has it.
  const ControlLayout& ControlOf(int id) const;

 private:
  const PageLayout* m_pLayout;
  int m_nDialogId;
  DialogUnits m_units;
};

class CConvertSheet : public QWizard {
  Q_OBJECT

 public:
  // Caption from the string table (start-up passes the application title) or as text.
  // Settings go to section "Settings" of organization / the application title.
  explicit CConvertSheet(int captionId, const QString& organization = kDefaultOrganization,
                         QWidget* parent = nullptr);
  CConvertSheet(const QString& caption, const QString& organization, QWidget* parent = nullptr);

  // Adds a page; the first one added is the start page.
  void AddPage(CWizardPage* page);

  // What the wizard decides: the flow, the kind, the file names.
  CWizardLogic& Logic() { return m_logic; }
  const CWizardLogic& Logic() const { return m_logic; }

  // The conversion kind 0 to 5, set by the choice pages' Next; -1 before.
  int GetKind() const { return m_logic.Kind(); }
  void SetKind(int kind) { m_logic.SetKind(kind); }

  const CWizardSettings& Settings() const { return m_settings; }
  // Where the pages' messages and questions go: the program's host (silent until set).
  IReporter& Reporter() const { return m_logic.Reporter(); }
  void SetReporter(IReporter& reporter) { m_logic.SetReporter(reporter); }
  const QIcon& Icon() const { return m_hIcon; }

  // The page next to id in the sheet's order (step +1 or -1), -1 when there is none.
  int AdjacentPage(int id, int step) const { return CWizardLogic::AdjacentPage(id, step); }
  CWizardPage* Page(int id) const;

  // Back to target, a page visited in this run; the history leads there.
  void GoBackTo(int target);
  void OnAbout();

  // As small as the pages and buttons allow, as the old sheet was (QWizard would
  // stretch it to at least 500 x 360 pixels).
  QSize sizeHint() const override { return minimumSize(); }

 private:
  void Init(const QString& caption);
  void OnBack();
  void OnCurrentIdChanged(int id);

  QIcon m_hIcon;
  CWizardSettings m_settings;
  CWizardSettingsStore m_store{m_settings};
  CSilentReporter m_silent;
  CWizardLogic m_logic{m_store, m_silent};
};

// The sheet's icon (the application's icon), from the wizard's resources.
QIcon ConvertIcon();
