#pragma once
// The Windows wizard's host: messages in MessageBoxW boxes, questions answered with their
// Yes and No buttons, and the progress window of a conversion with its Cancel button.
#include <windows.h>

#include <memory>
#include <string>

#include "libs/util/Reporter.h"

class CWin32Host final : public IReporter {
 public:
  // Boxes and the progress window are titled title (the application title).
  CWin32Host(HINSTANCE instance, std::wstring title);

  // A box owned by the thread's active window (the sheet, or the progress window while a
  // conversion runs), so that it stays in front of it.
  int Report(const Message& message) override;
  std::unique_ptr<IProgressWindow> OpenProgress() override;

 private:
  HINSTANCE m_hInstance;
  std::wstring m_sTitle;
};
