/*
 * Builds a choice page from its layout data: a frame, plus a radio button for each radio control
 * in the layout, grouped so that each button's id is its index. Activation selects the index the
 * logic names, and Next stores the checked index and hands it to the logic.
 */
#include "app/wizard/ChoicePages.h"

CRadioPage::CRadioPage(int dialogId)
    : CWizardPage(dialogId),
      m_frame(Place(new QGroupBox(QString::fromUtf8(FrameOf(Layout())->text)), *FrameOf(Layout()))),
      m_group(new QButtonGroup(this)) {
  for (const ControlLayout& control : Layout().controls) {
    if (control.type != ControlType::RadioButton) continue;
    auto* button = Place(new QRadioButton(QString::fromUtf8(control.text)), control);
    // Ids count from IDC_RADIO_FIRST, so the control IDC_RADIO_FIRST + 2 becomes button 2.
    m_group->addButton(button, control.id - IDC_RADIO_FIRST);
  }
  UpdateData(false);
}

QRadioButton* CRadioPage::Button(int index) const {
  return qobject_cast<QRadioButton*>(m_group->button(index));
}

void CRadioPage::UpdateData(bool save) {
  if (save) {
    m_nSelected = CurrentSelection();
  } else if (QAbstractButton* button = m_group->button(m_nSelected)) {
    button->setChecked(true);
  }
}

void CRadioPage::ShowActivation(const PageActivation& activation) {
  if (!activation.select) return;
  m_nSelected = *activation.select;
  UpdateData(false);
}

bool CRadioPage::validatePage() {
  UpdateData(true);
  if (CConvertSheet* sheet = Sheet()) sheet->Logic().OnNext(dialogId(), m_nSelected);
  return true;
}
