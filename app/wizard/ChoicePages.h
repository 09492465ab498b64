#pragma once
// The family page and the two choice pages: a frame over the page and a group of radio
// buttons whose selected index is the page's one value. The logic says which button to
// select and what Next does with it.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include "app/wizard/ConvertSheet.h"

class CRadioPage : public CWizardPage {
  Q_OBJECT

 public:
  // The page of dialogId (IDD_CONVERT, IDD_ORVA or IDD_VESK) with its frame and buttons.
  explicit CRadioPage(int dialogId);

  bool validatePage() override;

  // Data exchange: save reads the selected button into m_nSelected; otherwise the
  // member selects its button.
  void UpdateData(bool save);

  QGroupBox* Frame() const { return m_frame; }
  QRadioButton* Button(int index) const;
  int ButtonCount() const { return static_cast<int>(m_group->buttons().size()); }

  int m_nSelected = 0;  // index of the selected radio button

 protected:
  // The index the buttons show now, without storing it.
  int CurrentSelection() const override { return m_group->checkedId(); }
  void ShowActivation(const PageActivation& activation) override;

 private:
  QGroupBox* m_frame;
  QButtonGroup* m_group;
};
