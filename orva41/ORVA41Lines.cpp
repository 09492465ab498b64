/*
 * Helpers for reading spec-file lines: they tell section lines from commands, match command names
 * regardless of letter case, turn an argument into an int clamped to int's range, swap dashes for
 * underscores, and report unknown sections, unknown commands and bad syntax through a reporter,
 * with each message carrying the file's current line number.
 */
#include "orva41/ORVA41Lines.h"

#include <string>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "libs/util/Reporter.h"
#include "libs/util/SpecFile.h"
#include "libs/util/TextTools.h"
#include "orva41/Orva41Messages.h"

namespace orva41 {

// An empty line is no section line.
bool IsSectionLine(const CVornString& command) { return !command.empty() && command[0] == '['; }

bool IsCommand(const CVornString& command, const char* name) {
  const size_t length = std::strlen(name);  // most lines differ in length: no folding needed
  // Lengths are compared first, so EqualsNoCase runs only on lines of the same length.
  return command.size() == length && EqualsNoCase(command, std::string_view(name, length));
}

int ReadNumber(const CVornString& argument) {
  // Base 10 and leading space are skipped, trailing text is ignored and no digits give 0: "12abc"
  // reads as 12.
  long value = std::strtol(argument.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

CVornString DashesToUnderscores(CVornString text) {
  text.Replace('-', '_');
  return text;
}

void ReportUnknownSection(IReporter& reporter, const CSpecFile& file, const CVornString& command) {
  reporter.Report(LineMessage(LineProblem::UnknownSection, file.GetLineNumber(), command));
}

void ReportUnknownCommand(IReporter& reporter, const CSpecFile& file, const CVornString& command,
                          const CVornString& argument, const char* equals) {
  // The caller passes equals, so the message can show the command with or without "=".
  reporter.Report(LineMessage(LineProblem::UnknownCommand, file.GetLineNumber(), command + equals + argument));
}

void ReportInvalidSyntax(IReporter& reporter, const CSpecFile& file, const CVornString& command,
                         const CVornString& argument) {
  reporter.Report(LineMessage(LineProblem::InvalidSyntax, file.GetLineNumber(), command + "=" + argument));
}

}  // namespace orva41
