#pragma once
// The conversion wizard as a Windows property sheet in wizard mode: the four pages of the
// resource script, each passing what the user does to the wizard's logic and showing what
// it answers, the About item in the sheet's system menu, and its icon.
#include <windows.h>

class CWizardLogic;

// Shows the wizard modally; true when it closed with Finish (the logic let it finish).
bool RunWin32Wizard(HINSTANCE instance, CWizardLogic& logic);

// The about box of the system menu: the program name "Mollox" with the application's icon.
void ShowAboutBox(HINSTANCE instance, HWND owner);
