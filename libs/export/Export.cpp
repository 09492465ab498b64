/*
 * Translates export formats to and from their short names through one table that both lookups
 * scan, and dispatches an export to the writer of its format.
 */
#include "libs/export/Export.h"

namespace {

constexpr struct {
  ExportFormat format;
  const char* name;
} kFormatNames[] = {{ExportFormat::Ddi, "ddi"}, {ExportFormat::Spss, "spss"}, {ExportFormat::R, "r"}};

}  // namespace

const char* ExportFormatName(ExportFormat format) {
  for (const auto& entry : kFormatNames) {
    if (entry.format == format) return entry.name;
  }
  return "";
}

// Matches case-sensitively; on failure format is left as it was.
bool ParseExportFormat(const std::string& name, ExportFormat& format) {
  for (const auto& entry : kFormatNames) {
    if (name == entry.name) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

ExportText Export(ExportFormat format, const ExportSource& source) {
  switch (format) {
    case ExportFormat::Ddi:
      return ExportDdi(source);
    case ExportFormat::Spss:
      return ExportSpssSyntax(source);
    case ExportFormat::R:
      break;
  }
  // R, and any value outside the enum, reach this return.
  return ExportRScript(source);
}
