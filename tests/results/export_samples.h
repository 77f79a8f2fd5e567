#pragma once

#include <vector>

#include "export/export_options.h"
#include "export/export_record.h"

namespace ks::test {

// Three records with what trips writers up: the default separator (an apostrophe), double
// quotes, commas, an ampersand and a letter outside ASCII.
std::vector<ExportRecord> Records();

// Cells a results file or a server can hand an export: characters XML forbids, a NUL,
// controls, bytes that are not UTF-8, a text longer than a spreadsheet cell, formulas.
std::vector<ExportRecord> HostileRecords();

// Dates written as YYYY-MM-DD, so every format shows the same table.
ExportOptions IsoDates();

}  // namespace ks::test
