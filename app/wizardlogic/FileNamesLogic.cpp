#include "app/wizardlogic/FileNamesLogic.h"

#include <filesystem>
#include <system_error>

#include "app/ConvertApp.h"
#include "libs/platform/Platform.h"
#include "libs/util/FileNames.h"
#include "res/StringTable.h"

namespace {

CVornString ResString(int id) { return CVornString(LoadResString(id)); }

// The folder of a full path: up to its last separator; for a file in a root folder ("/" or
// "C:\\") the root itself, since a drive letter alone would name the drive's current folder.
std::string FolderPart(const std::string& path) {
  const size_t last = platform::LastPathSeparator(path);
  if (last == std::string::npos) return std::string();
  const bool drive = last == 2 && path[1] == ':' && platform::IsPathSeparator('\\');
  const bool root = last == 0 || drive;
  return path.substr(0, root ? last + 1 : last);
}

bool IsFolder(const std::string& path) { return platform::InfoOf(path).type == platform::FileType::Folder; }

// The current directory, or nothing when it is gone.
std::string CurrentFolder() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  return ec ? std::string() : platform::Utf8Of(folder);
}

}  // namespace

CFileNamesLogic::CFileNamesLogic(IWizardSettings& settings, IReporter& reporter)
    : m_settings(settings), m_pReporter(&reporter) {}

void CFileNamesLogic::LoadKindStrings(int kind) {
  const ConversionKindInfo* info = FindConversionKind(kind);
  if (!info) return;
  m_sInputLabel = ResString(info->inputLabel);
  m_sInputTitle = ResString(info->inputTitle);
  m_sInputExt = ResString(info->inputExt);
  m_sInputFilter = ResString(info->inputFilter);
  m_sOutputLabel = ResString(info->outputLabel);
  m_sOutputTitle = ResString(info->outputTitle);
  m_sOutputExt = ResString(info->outputExt);
  m_sOutputFilter = ResString(info->outputFilter);
}

void CFileNamesLogic::OnSetActive(int kind) {
  m_bCheckOutput = 1;
  m_sInputFile.Empty();
  m_sOutputFile.Empty();
  LoadKindStrings(kind);
}

void CFileNamesLogic::OnEdited(const std::string& inputText, const std::string& outputText) {
  m_sInputFile = inputText;
  m_sOutputFile = outputText;
  m_bCheckOutput = 1;
}

void CFileNamesLogic::ProposeOutputName() {
  const std::string folder = m_settings.GetString(kKeyFromFolder);
  m_settings.WriteString(kKeyToFolder, folder);
  // The extension is cut from the file name only: a '.' in a folder name stays.
  std::string name = FileNamePart(m_sInputFile);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  m_sOutputFile = platform::JoinPath(folder, name + "." + m_sOutputExt);
}

void CFileNamesLogic::ReportInvalidName(const CVornString& name) {
  m_sMessage = name + ResString(IDS_INVALID_PATH);
  Reporter().ShowMessage(m_sMessage, 0);
}

void CFileNamesLogic::ChangeDirectory(const std::string& folder) {
  if (folder.empty()) return;
  // A name typed relative to the folder the user was in keeps naming that file.
  for (CVornString* name : {&m_sInputFile, &m_sOutputFile}) {
    if (!name->IsBlank()) *name = VornGetFullFileName(*name);
  }
  // A remembered folder that is gone leaves the current one.
  std::error_code ec;
  std::filesystem::current_path(platform::PathOf(folder), ec);
}

NameBox CFileNamesLogic::OnBrowseInput() { return Browse(true); }

NameBox CFileNamesLogic::OnBrowseOutput() { return Browse(false); }

NameBox CFileNamesLogic::Browse(bool input) {
  CVornString& name = input ? m_sInputFile : m_sOutputFile;
  const NameBox box = input ? NameBox::Input : NameBox::Output;
  const char* folderKey = input ? kKeyFromFolder : kKeyToFolder;
  if (!IsWinFileName(name)) {
    ReportInvalidName(name);
    return box;
  }
  ChangeDirectory(m_settings.GetString(folderKey));
  const FileChooseRequest request{input,
                                  input ? m_sInputTitle : m_sOutputTitle,
                                  input ? m_sInputExt : m_sOutputExt,
                                  name,
                                  input ? m_sInputFilter : m_sOutputFilter,
                                  CurrentFolder()};
  const std::optional<std::string> chosen = m_chooser ? m_chooser(request) : std::nullopt;
  if (!chosen) return box;
  name = VornGetFullFileName(*chosen);
  m_settings.WriteString(folderKey, FolderPart(name));
  if (input) {
    if (m_sOutputFile.IsBlank()) ProposeOutputName();
  } else {
    m_bCheckOutput = 0;  // the save dialog has asked about replacing the file already
  }
  return box;
}

void CFileNamesLogic::OnOutputFocus() {
  // With no input there is nothing to complete, and nothing to propose an output from.
  if (m_sInputFile.IsBlank()) return;
  m_sInputFile = VornGetFullFileName(m_sInputFile);
  if (IsFolder(m_sInputFile)) {
    // A folder: remember it and leave a name that only lacks the file's own part.
    ChangeDirectory(m_sInputFile);
    m_settings.WriteString(kKeyFromFolder, m_sInputFile);
    m_sInputFile = platform::JoinPath(m_sInputFile, "." + m_sInputExt);
  } else {
    const std::string folder = FolderPart(m_sInputFile);
    ChangeDirectory(folder);
    m_settings.WriteString(kKeyFromFolder, folder);
    // Any '.' in the path, in a folder name too, counts as an extension given.
    if (m_sInputFile.Find('.') < 0) m_sInputFile += "." + m_sInputExt;
    m_sInputFile = VornGetFullFileName(m_sInputFile);
  }
  if (m_sOutputFile.IsBlank()) ProposeOutputName();
}

bool CFileNamesLogic::CheckName(const CVornString& name, const char* blankMessage,
                                const std::function<bool()>& usable) {
  if (name.IsBlank()) {
    m_sMessage = blankMessage;
    Reporter().ShowMessage(m_sMessage, 0);
    return false;
  }
  if (!IsWinFileName(name)) {
    ReportInvalidName(name);
    return false;
  }
  return usable();  // when it fails it has told the user why
}

NameBox CFileNamesLogic::OnWizardFinish(const std::string& inputText, const std::string& outputText, int kind) {
  m_sInputFile = inputText;
  m_sOutputFile = outputText;
  if (!CheckName(m_sInputFile, "No input file name given!",
                 [this] { return IsVornFileNameOK(Reporter(), 1, m_sInputFile, m_sInputExt, 0) != 0; }))
    return NameBox::Input;
  // Every file the conversion writes is checked, and asked about when it exists.
  if (!CheckName(m_sOutputFile, "No output file name given!", [this, kind] {
        return CheckConversionOutputs(Reporter(), kind, m_sInputFile, m_sOutputFile, m_bCheckOutput);
      }))
    return NameBox::Output;
  return NameBox::None;
}
