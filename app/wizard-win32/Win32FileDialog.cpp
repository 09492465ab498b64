/*
 * Turns a FileChooseRequest into an OPENFILENAMEW and runs the open or save dialog. Texts go in as
 * UTF-16 and the chosen path comes back as UTF-8.
 */
#include "app/wizard-win32/Win32FileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "libs/platform/Platform.h"

std::wstring DialogFilterOf(const std::string& filter) {
  std::wstring list = platform::Utf16Of(filter);
  // Each '|' becomes a separator, so "Dic|*.dic||" becomes "Dic\0*.dic\0\0".
  std::replace(list.begin(), list.end(), L'|', L'\0');
  // A list that does not end in "||" still ends in two '\0's.
  list.append(2, L'\0');
  return list;
}

std::optional<std::string> RunWin32FileDialog(HWND owner, const FileChooseRequest& request) {
  // These strings must outlive the dialog call, since ofn points into them.
  const std::wstring filter = DialogFilterOf(request.filter);
  const std::wstring title = platform::Utf16Of(request.title);
  const std::wstring defaultExt = platform::Utf16Of(request.defaultExt);
  const std::wstring folder = platform::Utf16Of(request.folder);
  // Room for the longest path the system takes.
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring given = platform::Utf16Of(request.fileName);
  // The given name prefills the box, cut short so that the last '\0' survives.
  std::copy_n(given.begin(), std::min(given.size(), name.size() - 1), name.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  // With no folder, the system chooses where the dialog starts.
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.c_str();
  // The system appends the first three letters: of "dic,wst" "dic".
  ofn.lpstrDefExt = defaultExt.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  // Open needs an existing file; save asks before it overwrites one.
  ofn.Flags |= request.open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT;
  const BOOL chosen = request.open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  if (!chosen) return std::nullopt;
  // The buffer holds the chosen path up to its first '\0'.
  return platform::Utf8OfUtf16(name.data());
}
