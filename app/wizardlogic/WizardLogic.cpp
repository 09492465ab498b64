/*
 * Decides the wizard's pages on top of the toolkit-free file names logic: page order, what Next
 * stores, where Back goes, and the dispatch after Finish. The kind that a choice page's OnNext
 * sets in m_nKind is read later by the file names page's activation, by BackTarget, by the Finish
 * checks and by DispatchFinished, so those results depend on a choice page's Next having run
 * first. The remembered family lives only in the settings store.
 */
#include "app/wizardlogic/WizardLogic.h"

#include <algorithm>

#include "app/ConvertApp.h"

namespace {

const char* const kFamilyOrva = "ORVA";
const char* const kFamilyVesk = "VESK";

// Fields are {back, next, finish}: the start page has no Back, and on the last page Finish takes
// Next's place.
constexpr WizardButtons kNextOnly{false, true, false};
constexpr WizardButtons kBackAndNext{true, true, false};
constexpr WizardButtons kBackAndFinish{true, false, true};

// The kind of the first button of a choice page.
int FirstKindOf(int id) { return id == IDD_VESK ? KIND_VESK_TO_TRAVO : KIND_ORVA31_TO_TRAVO; }

// A selection the page has no button for counts as its first button.
int ValidSelection(int id, int selected) {
  const PageLayout* page = FindPageLayout(id);
  // An unknown page id counts 0 buttons, so every selection on it falls back to 0; on the VESK
  // page (2 buttons) a selection of 5 also becomes 0.
  const int count = page ? RadioCount(*page) : 0;
  return selected >= 0 && selected < count ? selected : 0;
}

}  // namespace

CWizardLogic::CWizardLogic(IWizardSettings& settings, IReporter& reporter)
    : m_settings(settings), m_pReporter(&reporter), m_files(settings, reporter) {}

void CWizardLogic::SetReporter(IReporter& reporter) {
  m_pReporter = &reporter;
  m_files.SetReporter(reporter);
}

int CWizardLogic::AdjacentPage(int id, int step) {
  const auto it = std::find(kPageOrder.begin(), kPageOrder.end(), id);
  if (it == kPageOrder.end()) return kNoPage;
  // Follows the sheet's order, not NextTarget's routing: IDD_ORVA with step +1 gives IDD_VESK, and
  // IDD_FILE_NAMES with step +1 gives index 4, out of range, so kNoPage.
  const auto index = (it - kPageOrder.begin()) + step;
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(kPageOrder.size())) return kNoPage;
  return kPageOrder[static_cast<size_t>(index)];
}

PageActivation CWizardLogic::OnSetActive(int id) {
  switch (id) {
    case IDD_CONVERT: {
      // Only the exact text "ORVA" means ORVA; anything else stored means VESK.
      const bool orva = m_settings.GetString(kKeyFromTo, kFamilyOrva) == kFamilyOrva;
      // Radio 0 is ORVA and 1 is VESK, the same meaning OnNext gives selected.
      return {kNextOnly, orva ? 0 : 1};
    }
    case IDD_ORVA:
    case IDD_VESK:
      return {kBackAndNext, std::nullopt};
    case IDD_FILE_NAMES:
      m_files.OnSetActive(m_nKind);
      return {kBackAndFinish, std::nullopt};
    default:
      return {};
  }
}

int CWizardLogic::NextTarget(int id, int selected) const {
  switch (id) {
    case IDD_CONVERT:
      return selected == 1 ? IDD_VESK : IDD_ORVA;
    case IDD_ORVA:
    case IDD_VESK:
      return IDD_FILE_NAMES;
    default:
      return kNoPage;
  }
}

int CWizardLogic::OnNext(int id, int selected) {
  switch (id) {
    case IDD_CONVERT:
      m_settings.WriteString(kKeyFromTo, selected == 1 ? kFamilyVesk : kFamilyOrva);
      break;
    case IDD_ORVA:
    case IDD_VESK:
      // A family's kinds are consecutive from its first, so radio 1 on the VESK page gives
      // KIND_VESK_TO_TRAVO + 1.
      m_nKind = FirstKindOf(id) + ValidSelection(id, selected);
      break;
    default:
      break;
  }
  return NextTarget(id, selected);
}

int CWizardLogic::BackTarget(int id) const {
  switch (id) {
    case IDD_ORVA:
    case IDD_VESK:
      return IDD_CONVERT;
    case IDD_FILE_NAMES:
      // Returns to the choice page whose range holds the kind that its Next set.
      return m_nKind < KIND_VESK_TO_TRAVO ? IDD_ORVA : IDD_VESK;
    default:
      return kNoPage;
  }
}

NameBox CWizardLogic::OnWizardFinish(const std::string& inputText, const std::string& outputText) {
  return m_files.OnWizardFinish(inputText, outputText, m_nKind);
}

bool CWizardLogic::DispatchFinished(bool finished, const ConversionDispatch& dispatch) const {
  if (!finished) return false;
  // Compared unsigned, so that no negative kind is dispatched.
  if (static_cast<unsigned>(m_nKind) > static_cast<unsigned>(KIND_TRAVO_TO_VESK)) return false;
  dispatch(m_nKind, m_files.m_sInputFile, m_files.m_sOutputFile);
  return true;
}
