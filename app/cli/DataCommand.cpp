// `data [--to csv|sav|dta] DICT DATA -d DIR`: the records of a fixed-width data file,
// read through any dictionary the tool reads, as one table per record type.
#include <iostream>
#include <memory>

#include "app/Formats.h"
#include "app/cli/CliHost.h"
#include "app/cli/CommandRunners.h"
#include "app/cli/ExitStatus.h"
#include "libs/data/DataRun.h"
#include "libs/data/DataTables.h"
#include "libs/util/CodePage.h"
#include "libs/util/FileNames.h"
#include "libs/util/TextTools.h"

namespace {

// Accepts exactly the strings DataFormatExtension gives for csv, sav and dta, compared
// case-sensitively, so "CSV" is refused. On no match, format is left as it was and false is
// returned.
bool ParseDataFormat(const std::string& name, DataFormat& format) {
  for (DataFormat candidate : {DataFormat::Csv, DataFormat::Sav, DataFormat::Dta}) {
    if (name == DataFormatExtension(candidate)) {
      format = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

// The parsed format is thrown away, because only whether the name is known matters here, so sav
// and dta pass even in a build without stat writers.
std::string CheckDataFormat(const std::string& value) {
  DataFormat format;
  return ParseDataFormat(value, format) ? std::string() : "unknown output format '" + value + "' (csv, sav or dta)";
}

int RunData(const CommandArguments& args, std::string& usageError) {
  DataRunOptions options;
  // Without --to, or with a name ParseDataFormat does not know, options.format keeps the default
  // that DataRunOptions gives it.
  if (args.Has("--to")) ParseDataFormat(args.Value("--to"), options.format);
  if (options.format != DataFormat::Csv && !HasStatWriters()) {
    // Said before anything is read or made, so that nothing is written.
    std::cerr << "travo-convert-cli: data --to " << DataFormatExtension(options.format)
              << " is not in this build (it has no ReadStat); export --to spss writes SPSS syntax that makes the "
                 ".sav files, and export --to r an R script that reads the data with its labels\n";
    // Returned directly, with usageError left unset, unlike the code-page problem below, which
    // goes through UsageProblem.
    return kExitUsage;
  }
  if (const std::string codePage = args.Value("--oem-codepage"); !codePage.empty() && !SetOemCodePage(codePage)) {
    return UsageProblem(usageError, "unknown code page '" + codePage + "'");
  }
  const bool quiet = args.Has("--quiet");
  const std::string& dictionary = args.files[0];
  options.dataPath = args.files[1];
  options.folder = args.Value("-d");
  std::string error;
  // The dictionary's content chooses its reader; on Unknown, error holds the reason.
  const FileFormat format = DictionaryFormatOf(dictionary, error);
  if (format == FileFormat::Unknown) {
    std::cerr << "travo-convert-cli: " << VisibleLines(error) << '\n';
    return kExitFailed;
  }
  CliHost host(args.Has("--yes"), quiet);
  std::unique_ptr<DataLayout> layout = ReadDataLayoutAs(format, dictionary, error);
  if (!layout) {
    std::cerr << VisibleLines(error) << '\n';
    return kExitFailed;
  }
  DataRunSummary summary;
  const bool written = WriteDataTables(*layout, options, host, host.Lines(), summary);
  host.Lines().flush();
  // An interruption wins over the result: the status is kExitInterrupted and no summary is
  // printed, even when some tables were already written.
  if (summary.interrupted || CliHost::Interrupted()) return kExitInterrupted;
  // The summary goes to stdout: stderr holds the messages only.
  if (!quiet) std::cout << VisibleText(DataSummaryLine(summary, options.folder)) << '\n' << std::flush;
  return written ? kExitWritten : kExitFailed;
}
