#pragma once
// The wizard's pages as data: their dialog ids, captions and controls at the places the
// dialog templates give them, in dialog units of the 8-point dialog font. Every face of the
// wizard places its controls from these tables, so that all of them show the same pages.
// Everything here is constexpr, so a face can check its own templates against it at
// compile time.
#include <cstddef>
#include <span>
#include <string_view>

// The page ids: the ids of the pages' dialog templates.
enum : int {
  IDD_CONVERT = 102,     // family: ORVA or VESK
  IDD_FILE_NAMES = 134,  // input and output names
  IDD_ORVA = 135,        // ORVA choice
  IDD_VESK = 136,        // VESK choice
};

// Every page's template is 275 x 70 dialog units, in this font.
inline constexpr int kPageWidthDu = 275;
inline constexpr int kPageHeightDu = 70;
inline constexpr const char* kDialogFontName = "MS Sans Serif";
inline constexpr int kDialogFontPoints = 8;

inline constexpr int IDI_CONVERT = 128;       // the sheet's icon
inline constexpr int IDS_ABOUT_BUTTON = 100;  // "&About Mollox..."
inline constexpr int IDM_ABOUTBOX = 16;       // the about item's system-menu command
inline constexpr const char* kAboutProgramName = "Mollox";

// The controls' ids. A page's radio buttons are numbered from IDC_RADIO_FIRST; the frame
// has none.
enum : int {
  IDC_STATIC = -1,
  IDC_RADIO_FIRST = 1000,
  IDC_BROWSE_INPUT = 1010,
  IDC_BROWSE_OUTPUT = 1011,
  IDC_INPUT_FILE = 1012,
  IDC_OUTPUT_FILE = 1013,
  IDC_INPUT_LABEL = 1014,
  IDC_OUTPUT_LABEL = 1015,
};

enum class ControlType { GroupBox, RadioButton, Label, Edit, PushButton };

// Style bits beyond what the control's type implies.
enum : unsigned {
  kStyleNone = 0,
  kStyleGroup = 1,          // starts a group (the first radio button of a page)
  kStyleDefault = 2,        // the default push button of its template
  kStyleBorder = 4,         // an edit box with a border
  kStyleAutoHScroll = 8,    // an edit box that scrolls horizontally
};

struct DuRect {
  int x, y, width, height;
  constexpr bool operator==(const DuRect&) const = default;
};

struct ControlLayout {
  ControlType type;
  int id;
  const char* text;  // UTF-8; the initial text, "" for none
  DuRect rect;       // dialog units within the page
  unsigned style = kStyleNone;
};

struct PageLayout {
  int dialogId;
  const char* caption;
  std::span<const ControlLayout> controls;
};

namespace wizard_layout_detail {

// Radio buttons stand at x 25 and are 10 units high; a frame covers the whole page.
inline constexpr int kRadioX = 25;
inline constexpr int kRadioHeight = 10;
inline constexpr DuRect kWholePage{0, 0, kPageWidthDu, kPageHeightDu};

constexpr ControlLayout Radio(int index, const char* text, int y, int width) {
  return {ControlType::RadioButton, IDC_RADIO_FIRST + index, text, {kRadioX, y, width, kRadioHeight},
          index == 0 ? kStyleGroup : kStyleNone};
}

inline constexpr ControlLayout kConvertControls[] = {
    {ControlType::GroupBox, IDC_STATIC, "Choose type of conversion", kWholePage},
    Radio(0, "Between Travo and ORVA", 21, 146),
    Radio(1, "Between Travo and VESK", 40, 146),
};

inline constexpr ControlLayout kOrvaControls[] = {
    {ControlType::GroupBox, IDC_STATIC, "ORVA Data Dictionaries", kWholePage},
    Radio(0, "ORVA 3.1 to Travo", 17, 146),
    Radio(1, "ORVA 4.1 to Travo", 32, 146),
    Radio(2, "Travo to ORVA 3.1", 47, 146),
};

inline constexpr ControlLayout kVeskControls[] = {
    {ControlType::GroupBox, IDC_STATIC, "VESK Data Dictionaries", kWholePage},
    Radio(0, "VESK to Travo Data Dictionary only", 20, 146),
    Radio(1, "VESK to Travo Forms and Data Dictionary", 39, 171),
};

inline constexpr ControlLayout kFileNamesControls[] = {
    {ControlType::Label, IDC_INPUT_LABEL, "Label A", {3, 0, 148, 9}},
    {ControlType::Edit, IDC_INPUT_FILE, "", {0, 13, 230, 13}, kStyleBorder | kStyleAutoHScroll},
    {ControlType::PushButton, IDC_BROWSE_INPUT, "&Browse...", {235, 13, 40, 14}, kStyleDefault},
    {ControlType::Label, IDC_OUTPUT_LABEL, "Label B", {2, 35, 140, 9}},
    {ControlType::Edit, IDC_OUTPUT_FILE, "", {0, 48, 230, 13}, kStyleBorder | kStyleAutoHScroll},
    {ControlType::PushButton, IDC_BROWSE_OUTPUT, "B&rowse...", {235, 48, 40, 14}},
};

}  // namespace wizard_layout_detail

// The four pages in the sheet's order: family, ORVA choice, VESK choice, file names.
inline constexpr PageLayout kWizardPages[] = {
    {IDD_CONVERT, "Convert", wizard_layout_detail::kConvertControls},
    {IDD_ORVA, "Convert ORVA", wizard_layout_detail::kOrvaControls},
    {IDD_VESK, "Convert VESK", wizard_layout_detail::kVeskControls},
    {IDD_FILE_NAMES, "Convert File Names", wizard_layout_detail::kFileNamesControls},
};

// The page of dialogId, or null.
constexpr const PageLayout* FindPageLayout(int dialogId) {
  for (const PageLayout& page : kWizardPages) {
    if (page.dialogId == dialogId) return &page;
  }
  return nullptr;
}

// The control of id on page (IDC_STATIC: the first control without an id), or null.
constexpr const ControlLayout* FindControl(const PageLayout& page, int id) {
  for (const ControlLayout& control : page.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// The page's frame (its group box), or null for a page without one.
constexpr const ControlLayout* FrameOf(const PageLayout& page) {
  for (const ControlLayout& control : page.controls) {
    if (control.type == ControlType::GroupBox) return &control;
  }
  return nullptr;
}

// How many radio buttons the page has; 0 for the file names page.
constexpr int RadioCount(const PageLayout& page) {
  int count = 0;
  for (const ControlLayout& control : page.controls) {
    if (control.type == ControlType::RadioButton) ++count;
  }
  return count;
}
