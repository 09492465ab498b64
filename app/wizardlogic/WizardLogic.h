#pragma once
// What the conversion wizard decides, with no toolkit beneath it: which page follows which,
// what each page selects and stores, the conversion kind, the file names page's state and
// rules (CFileNamesLogic), and the hand-over to the conversion after Finish. The Qt wizard
// and the Windows wizard are faces over one CWizardLogic: they draw the pages of
// WizardLayout.h, pass on what the user does and show what it answers.
#include <array>
#include <functional>
#include <optional>

#include "app/wizardlogic/FileNamesLogic.h"
#include "app/wizardlogic/WizardLayout.h"
#include "app/wizardlogic/WizardSettingsStore.h"
#include "libs/util/Reporter.h"
#include "libs/util/VornString.h"

// Runs the conversion of kind with the two names: the one call after Finish.
using ConversionDispatch = std::function<void(int kind, const CVornString& input, const CVornString& output)>;

// The wizard buttons a page offers while it is the current one.
struct WizardButtons {
  bool back = false;
  bool next = false;
  bool finish = false;
  bool operator==(const WizardButtons&) const = default;
};

// What a page shows when it becomes the current one.
struct PageActivation {
  WizardButtons buttons;
  // The radio button to select; nothing for a page that keeps what its buttons show (a
  // choice page keeps the choice made earlier in this run) or has none.
  std::optional<int> select;
};

class CWizardLogic {
 public:
  // The pages in the sheet's order; the first is the start page.
  static constexpr std::array<int, 4> kPageOrder = {IDD_CONVERT, IDD_ORVA, IDD_VESK, IDD_FILE_NAMES};
  // No page: the value of a target where there is none (Back on the first page, Next on
  // the last).
  static constexpr int kNoPage = -1;

  CWizardLogic(IWizardSettings& settings, IReporter& reporter);
  CWizardLogic(const CWizardLogic&) = delete;
  CWizardLogic& operator=(const CWizardLogic&) = delete;

  static int StartPage() { return kPageOrder.front(); }
  // The page next to id in the sheet's order (step +1 or -1), kNoPage when there is none.
  static int AdjacentPage(int id, int step);

  // The conversion kind 0 to 5, set by the choice pages' Next; -1 before.
  int Kind() const { return m_nKind; }
  void SetKind(int kind) { m_nKind = kind; }

  IWizardSettings& Settings() const { return m_settings; }
  // Where the pages' messages and questions go: the face's host.
  IReporter& Reporter() const { return *m_pReporter; }
  void SetReporter(IReporter& reporter);

  // Page id has become the current one, going forward or back. The family page selects the
  // remembered family; the file names page empties its names and takes the kind's texts.
  PageActivation OnSetActive(int id);
  // Where Next leads from page id with radio button selected chosen, without doing
  // anything: a page id, or kNoPage on the last page (whose button is Finish).
  int NextTarget(int id, int selected) const;
  // Next pressed on page id with radio button selected: the family page stores the
  // family, a choice page sets the kind. Returns NextTarget.
  int OnNext(int id, int selected);
  // Where Back leads from page id: a page id, or kNoPage on the start page.
  int BackTarget(int id) const;
  // Finish pressed on the file names page with the texts now in its boxes: NameBox::None
  // when the wizard may close, else the box where the focus goes (the user has been told).
  NameBox OnWizardFinish(const std::string& inputText, const std::string& outputText);

  CFileNamesLogic& Files() { return m_files; }
  const CFileNamesLogic& Files() const { return m_files; }

  // What a closed wizard leads to: when it closed with Finish and its kind is 0 to 5, one
  // dispatch with the file names page's names. Returns whether it dispatched.
  bool DispatchFinished(bool finished, const ConversionDispatch& dispatch) const;

 private:
  IWizardSettings& m_settings;
  IReporter* m_pReporter;
  int m_nKind = -1;
  CFileNamesLogic m_files;
};
