// travo-convert.exe: the conversion wizard as a Windows program. Shows the wizard and, after
// Finish, runs the one conversion it was given, with its messages in message boxes and a
// progress window; then ends.
#include <windows.h>
#include <commctrl.h>

#include "app/ConvertApp.h"
#include "app/wizard-win32/RegistrySettings.h"
#include "app/wizard-win32/SystemFontMeasuring.h"
#include "app/wizard-win32/Win32Host.h"
#include "app/wizard-win32/Win32Wizard.h"
#include "app/wizardlogic/WizardLogic.h"
#include "libs/platform/Platform.h"
#include "res/StringTable.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  const std::string title = LoadResString(IDS_APP_TITLE);
  CWin32Host host(instance, platform::Utf16Of(title));
  CConvertApp app(host);  // reads the user's decimal separator
  // Forms (kind 4) are laid out by the texts' sizes in the system's fonts.
  CSystemFontMeasuring measuring;

  CRegistrySettings settings(kDefaultOrganization, title);
  CWizardLogic logic(settings, host);
  const bool finished = RunWin32Wizard(instance, logic);
  // The conversion runs after the sheet is gone.
  logic.DispatchFinished(finished, [&app](int kind, const CVornString& input, const CVornString& output) {
    app.RunConversion(kind, input, output);
  });
  return 0;
}
