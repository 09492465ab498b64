#pragma once
// A dictionary's description of its data file, written for other programs: a DDI Codebook
// 2.5 (XML), SPSS syntax and an R script. Each tells a reader where every item stands in a
// line of the data file, so that the file can be read by its columns alone, and carries the
// labels, the value labels and the missing codes. The values read must be the ones that
// `data` writes (docs/data.md); docs/export.md says what each output carries.
#include <string>
#include <vector>

#include "libs/data/DataTables.h"

enum class ExportFormat { Ddi, Spss, R };

// "ddi", "spss", "r": the names --to takes.
const char* ExportFormatName(ExportFormat format);
// The format a name gives; false for none.
bool ParseExportFormat(const std::string& name, ExportFormat& format);

// What an export describes.
struct ExportSource {
  const DataLayout& layout;  // the tables of the dictionary, with their columns and positions
  std::string dataPath;      // the data file the output refers to, as it is to be written there
  std::string codePage;      // the code page of the data's texts, an iconv name ("CP850")
};

// An export's text (UTF-8), and what it could not carry: one line per item and problem.
struct ExportText {
  std::string text;
  std::vector<std::string> notes;
};

ExportText ExportDdi(const ExportSource& source);
ExportText ExportSpssSyntax(const ExportSource& source);
ExportText ExportRScript(const ExportSource& source);
ExportText Export(ExportFormat format, const ExportSource& source);
