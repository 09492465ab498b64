// The SPSS and Stata writers of a build without ReadStat (Windows): there are none, and the
// command-line tool says so before it reads anything.
#include "libs/data/DataTables.h"

std::unique_ptr<TableWriter> MakeSavWriter() { return nullptr; }
std::unique_ptr<TableWriter> MakeDtaWriter() { return nullptr; }
bool HasStatWriters() { return false; }
