#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"

ExportText ExportDdi(const ExportSource& source) {
  ExportText out;
  out.notes = PositionNotes(source.layout);
  out.text = "TODO Ddi export\n";
  return out;
}
