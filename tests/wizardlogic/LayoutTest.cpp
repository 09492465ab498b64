// The pages as data: what every face draws, so a slip here shows in every face at once.
#include <gtest/gtest.h>

#include <set>

#include "app/wizardlogic/WizardLogic.h"

// The sheet's order is the layout's order, and each page is found by its id.
TEST(WizardLayout, PagesStandInTheSheetsOrder) {
  ASSERT_EQ(std::size(kWizardPages), CWizardLogic::kPageOrder.size());
  for (size_t i = 0; i < std::size(kWizardPages); ++i) {
    EXPECT_EQ(kWizardPages[i].dialogId, CWizardLogic::kPageOrder[i]);
    EXPECT_EQ(FindPageLayout(kWizardPages[i].dialogId), &kWizardPages[i]);
  }
  EXPECT_EQ(FindPageLayout(999), nullptr);
}

// Every control lies within its 275 x 70 page, ids are unique on a page, and the radio
// buttons are numbered from 1000 in order with the group started on the first.
TEST(WizardLayout, ControlsFitTheirPageAndRadioButtonsAreNumberedInOrder) {
  for (const PageLayout& page : kWizardPages) {
    SCOPED_TRACE(page.caption);
    std::set<int> ids;
    int radio = 0;
    for (const ControlLayout& control : page.controls) {
      const DuRect& r = control.rect;
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_GT(r.width, 0);
      EXPECT_GT(r.height, 0);
      EXPECT_LE(r.x + r.width, kPageWidthDu) << control.text;
      EXPECT_LE(r.y + r.height, kPageHeightDu) << control.text;
      if (control.id != IDC_STATIC) {
        EXPECT_TRUE(ids.insert(control.id).second) << control.id;
      }
      if (control.type == ControlType::RadioButton) {
        EXPECT_EQ(control.id, IDC_RADIO_FIRST + radio);
        EXPECT_EQ((control.style & kStyleGroup) != 0, radio == 0);
        ++radio;
      }
    }
    EXPECT_EQ(RadioCount(page), radio);
    EXPECT_EQ(FrameOf(page) != nullptr, page.dialogId != IDD_FILE_NAMES);
  }
}

// The faces find each control of the file names page by its id.
TEST(WizardLayout, FileNamesPageHasItsSixControls) {
  const PageLayout& page = *FindPageLayout(IDD_FILE_NAMES);
  struct Expected {
    int id;
    ControlType type;
    const char* text;
  };
  const Expected controls[] = {
      {IDC_INPUT_LABEL, ControlType::Label, "Label A"},     {IDC_INPUT_FILE, ControlType::Edit, ""},
      {IDC_BROWSE_INPUT, ControlType::PushButton, "&Browse..."}, {IDC_OUTPUT_LABEL, ControlType::Label, "Label B"},
      {IDC_OUTPUT_FILE, ControlType::Edit, ""},            {IDC_BROWSE_OUTPUT, ControlType::PushButton, "B&rowse..."},
  };
  ASSERT_EQ(page.controls.size(), std::size(controls));
  for (const Expected& e : controls) {
    const ControlLayout* control = FindControl(page, e.id);
    ASSERT_NE(control, nullptr) << e.id;
    EXPECT_EQ(control->type, e.type);
    EXPECT_STREQ(control->text, e.text);
  }
  EXPECT_TRUE(FindControl(page, IDC_BROWSE_INPUT)->style & kStyleDefault);
}
