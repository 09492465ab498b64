#include "libs/export/Export.h"
#include "libs/export/ExportModel.h"

ExportText ExportSpssSyntax(const ExportSource& source) {
  ExportText out;
  out.notes = PositionNotes(source.layout);
  out.text = "TODO Spss export\n";
  return out;
}
