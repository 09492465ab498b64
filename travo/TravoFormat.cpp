/*
 * Registers two formats, a dictionary and a forms file, as FormatModule records that callers reach
 * through the two accessors at the end. Each record pairs a sniffing function with a describe
 * function. The sniffing function checks the first significant lines of the file's opening bytes.
 * The describe function opens the file by path and writes JSON or plain text to a stream. Only the
 * dictionary record also has a reader that hands back a loaded CDataDict. An open failure goes to
 * the error string, or to the context's reporter when reading.
 */
#include "travo/TravoFormat.h"

#include <algorithm>
#include <ostream>

#include "libs/dict/DataDict.h"
#include "libs/dict/DictInspect.h"
#include "libs/forms/FormFile.h"
#include "libs/forms/FormInspect.h"
#include "libs/util/JsonStream.h"
#include "libs/util/TextTools.h"

namespace {

// Equal sizes plus a case-insensitive prefix test amount to a whole-string case-insensitive match.
bool SameNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// "[Dictionary]", then a version line naming Travo. An ORVA 4.1 dictionary starts alike; its
// version names ORVA.
bool DetectTravoDict(std::string_view firstBytes) {
  const std::vector<std::string> lines = SignificantLines(firstBytes, 2);
  if (lines.size() < 2 || !SameNoCase(lines[0], "[Dictionary]")) return false;
  if (!StartsWithNoCase(lines[1], "Version=")) return false;
  // substr(8) skips the eight characters of "Version=".
  std::string_view version = std::string_view(lines[1]).substr(8);
  // Leading blanks are dropped; when the rest is all blanks, find gives npos and the min clamps it
  // to size, leaving the view empty.
  version.remove_prefix(std::min(version.find_first_not_of(" \t\r"), version.size()));
  return StartsWithNoCase(version, "Travo");
}

// The version line "Travo 4.0", then the [FormFile] section.
bool DetectTravoForms(std::string_view firstBytes) {
  const std::vector<std::string> lines = SignificantLines(firstBytes, 2);
  // Unlike the dictionary check, the version line must match exactly and with case.
  return lines.size() == 2 && lines[0] == "Travo 4.0" && SameNoCase(lines[1], "[FormFile]");
}

std::unique_ptr<CDataDict> ReadTravoDictionary(const InputFile& input, FormatContext& context) {
  auto dict = std::make_unique<CDataDict>();
  // On success the caller owns the dictionary; on failure it is destroyed here after the reporter
  // shows its last error.
  if (dict->Open(input.path)) return dict;
  context.reporter.ShowMessage(dict->GetLastError(), MB_ICONEXCLAMATION);
  return nullptr;
}

bool DescribeTravoDictionary(const InputFile& input, bool json, std::ostream& out, std::string& error) {
  CDataDict dict;
  if (!dict.Open(input.path)) {
    error = dict.GetLastError();
    return false;
  }
  DescribeDictionary(dict, json, out);
  return true;
}

bool DescribeTravoForms(const InputFile& input, bool json, std::ostream& out, std::string& error) {
  CDEFormFile forms;
  if (!forms.Open(input.path)) {
    error = forms.GetLastError();
    return false;
  }
  if (json) {
    CJsonStreamWriter writer(out);
    WriteFormFileJson(forms, writer);
  } else {
    out << DescribeFormFile(forms);
  }
  return true;
}

// The null slots leave those handlers unset for each format; only the dictionary has a reader.
constexpr FormatModule kTravoDict{FileFormat::TravoDict, "travo", "dcf", "a Travo dictionary", DetectTravoDict,
                                  ReadTravoDictionary, nullptr, nullptr, DescribeTravoDictionary};
constexpr FormatModule kTravoForms{FileFormat::TravoForms, "travo-forms", "fmf", "a Travo forms file",
                                   DetectTravoForms, nullptr, nullptr, nullptr, DescribeTravoForms};

}  // namespace

const FormatModule& TravoDictFormat() { return kTravoDict; }
const FormatModule& TravoFormsFormat() { return kTravoForms; }
