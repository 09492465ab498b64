// `export --to ddi|spss|r [--data DATAFILE] DICT [-o FILE]`: a dictionary described for other
// programs (a DDI Codebook, SPSS syntax, an R script) that read its data file by columns.
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Formats.h"
#include "app/cli/CliHost.h"
#include "app/cli/CommandRunners.h"
#include "app/cli/ExitStatus.h"
#include "libs/export/Export.h"
#include "libs/platform/Platform.h"
#include "libs/util/CodePage.h"
#include "libs/util/FileNames.h"
#include "libs/util/SafeFile.h"
#include "libs/util/TextTools.h"

namespace {

// The data file a dictionary describes when --data names none: its path with ".dat".
std::string DefaultDataPath(const std::string& dictionary) {
  return platform::Utf8Of(platform::PathOf(dictionary).replace_extension(".dat"));
}

// Writes text into path through the atomic writer, once the question about an existing
// file is answered yes.
bool WriteOutput(CliHost& host, const std::string& path, const std::string& text) {
  std::string error;
  if (!CanWriteFileAtomically(path, &error)) {
    std::cerr << "travo-convert-cli: " << VisibleLines(error) << '\n';
    return false;
  }
  if (!MayReplaceFile(host, path)) return false;
  if (!WriteFileAtomically(path, text, &error)) {
    std::cerr << "travo-convert-cli: " << VisibleLines(error) << '\n';
    return false;
  }
  return true;
}

}  // namespace

std::string CheckExportFormat(const std::string& value) {
  ExportFormat format;
  return ParseExportFormat(value, format) ? std::string() : "unknown export format '" + value + "' (ddi, spss or r)";
}

int RunExport(const CommandArguments& args, std::string& usageError) {
  ExportFormat format = ExportFormat::Ddi;
  ParseExportFormat(args.Value("--to"), format);
  if (const std::string codePage = args.Value("--oem-codepage"); !codePage.empty() && !SetOemCodePage(codePage)) {
    return UsageProblem(usageError, "unknown code page '" + codePage + "'");
  }
  const std::string& dictionary = args.files[0];
  std::string error;
  const FileFormat dictionaryFormat = DictionaryFormatOf(dictionary, error);
  if (dictionaryFormat == FileFormat::Unknown) {
    std::cerr << "travo-convert-cli: " << VisibleLines(error) << '\n';
    return kExitFailed;
  }
  CliHost host(args.Has("--yes"), true);
  std::unique_ptr<DataLayout> layout = ReadDataLayoutAs(dictionaryFormat, dictionary, error);
  if (!layout) {
    std::cerr << VisibleLines(error) << '\n';
    return kExitFailed;
  }
  const std::string dataPath = args.Has("--data") ? args.Value("--data") : DefaultDataPath(dictionary);
  const ExportText exported = Export(format, {*layout, dataPath, OemCodePage()});
  for (const std::string& note : exported.notes) std::cerr << VisibleLines(note) << '\n';
  if (!args.Has("-o")) {
    std::cout << exported.text << std::flush;
    return std::cout ? kExitWritten : kExitFailed;
  }
  return WriteOutput(host, args.Value("-o"), exported.text) ? kExitWritten : kExitFailed;
}
