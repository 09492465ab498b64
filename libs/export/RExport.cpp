#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"

ExportText ExportRScript(const ExportSource& source) {
  ExportText out;
  out.notes = PositionNotes(source.layout);
  out.text = "TODO R export\n";
  return out;
}
