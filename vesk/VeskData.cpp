/*
 * Builds a data layout from the VESK dictionary and hands it, with the data path and output
 * folder, to the shared table writer. Any host supplies the replace questions and progress;
 * otherwise a silent reporter is used.
 */
#include "vesk/VeskData.h"

#include "libs/data/DataRun.h"
#include "vesk/Dic.h"
#include "vesk/VeskDataLayout.h"

bool WriteVeskDataCsv(const std::string& dictionaryPath, const std::string& dataPath, const std::string& folder,
                      std::ostream& messages, IReporter* host) {
  std::string error;
  // The dictionary path also serves as the name shown in messages.
  std::unique_ptr<DataLayout> layout = MakeVeskDataLayout(dictionaryPath, dictionaryPath, Dic::IsWorkDict(dictionaryPath.c_str()), error);
  if (!layout) {
    messages << error << '\n';
    return false;
  }
  DataRunOptions options;
  options.dataPath = dataPath;
  options.folder = folder;
  options.askBeforeReplacing = host != nullptr;
  options.showProgress = host != nullptr;
  CSilentReporter nobody;
  DataRunSummary summary;
  return WriteDataTables(*layout, options, host ? *host : nobody, messages, summary);
}
