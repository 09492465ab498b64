#pragma once
// Runs the command-line tool (CliUnderTest(): this build's, or TRAVO_TEST_CLI's) as a test
// does: in a scratch folder, standard input from /dev/null, its output and status captured.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliPath.h"
#include "Files.h"
#include "RecordingHost.h"
#include "RunProcess.h"

// The Windows tool under wine names a file by its Windows full path: on wine's drive Z:,
// which is the Linux root, "/tmp/a.dcf" is "Z:\tmp\a.dcf" (in JSON "Z:\\tmp\\a.dcf").
// TRAVO_TEST_CLI_DRIVE names that drive while the tests try the Windows tool; its paths are
// then written back in the Linux form that the tests expect. A path ends at the end of its
// line or at a quote.
inline std::string InLinuxPaths(std::string text) {
  if (!WindowsToolUnderTest()) return text;
  static const std::string drive = std::getenv("TRAVO_TEST_CLI_DRIVE");
  const std::string root = drive + "\\";
  for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
    text.erase(at, drive.size());
    for (size_t i = at; i < text.size() && text[i] != '\n' && text[i] != '\'' && text[i] != '"'; ++i) {
      if (text[i] == '\\') text.replace(i, std::min(text.find_first_not_of('\\', i), text.size()) - i, "/");
    }
  }
  return text;
}

inline ProcessResult Cli(const TempDir& dir, const std::vector<std::string>& args) {
  ProcessResult result = RunProcess(CliUnderTest(), args, dir.path().string());
  result.out = InLinuxPaths(std::move(result.out));
  result.err = InLinuxPaths(std::move(result.err));
  return result;
}

// A file the tool wrote for people (its log), its paths in the Linux form.
inline std::string ReadToolText(const std::string& path) { return InLinuxPaths(ReadTextFile(path)); }

// The arguments joined by spaces: a case's name in a test's trace.
inline std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += arg + " ";
  return joined;
}
