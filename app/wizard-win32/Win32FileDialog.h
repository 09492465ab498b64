#pragma once
// The file dialogs of the file names page: GetOpenFileNameW and GetSaveFileNameW.
#include <windows.h>

#include <optional>
#include <string>

#include "app/wizardlogic/FileNamesLogic.h"

// The filter list as the dialogs take it: "Name|*.x|...||" with each '|' a '\0'.
std::wstring DialogFilterOf(const std::string& filter);

// Shows the dialog request asks for, owned by owner; the chosen file's path, or nothing when
// the user cancelled. The save dialog asks before it lets the user choose an existing file.
std::optional<std::string> RunWin32FileDialog(HWND owner, const FileChooseRequest& request);
