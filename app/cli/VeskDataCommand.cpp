// `vesk-data [--yes] DIC DATA -d DIR`: the records of a fixed-width data file described by a VESK
// dictionary, as one CSV file per section in DIR.
#include <iostream>

#include "app/cli/CliHost.h"
#include "app/cli/CommandRunners.h"
#include "app/cli/ExitStatus.h"
#include "libs/util/FileNames.h"
#include "vesk/VeskData.h"

// An existing CSV file is replaced only when the question about it is answered yes, as in
// data; Ctrl-C stops the run and replaces nothing.
int RunVeskData(const CommandArguments& args, std::string&) {
  CliHost host(args.Has("--yes"), true);
  const bool written = WriteVeskDataCsv(VornGetFullFileName(args.files[0]), VornGetFullFileName(args.files[1]),
                                        VornGetFullFileName(args.Value("-d")), host.Lines(), &host);
  host.Lines().flush();
  if (CliHost::Interrupted()) return kExitInterrupted;
  return written ? kExitWritten : kExitFailed;
}
