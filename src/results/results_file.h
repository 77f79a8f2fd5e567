#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "results/result_grid.h"

namespace ks {

// Results files (".ks"): a count line "columns,rows", one "cw index,width" line per column
// and one "column,row,text" line per non-empty cell, header row included, each line ended
// by CR LF. A cell's line breaks are written as TAB (CR) and BS (LF) so it stays one line;
// in such a cell a tab, a BS and a DLE (and a CR without LF) are written as DLE followed by
// "t", "b", "p" (or "r"), so that every text comes back as it was saved.

// Files from elsewhere are untrusted: counts beyond these make the file corrupt, so that a
// few bytes cannot make the reader allocate gigabytes of empty cells.
constexpr int kMaxResultsFileColumns = 64;
constexpr int kMaxResultsFileRows = 1'000'000;
constexpr int64_t kMaxResultsFileCells = 6'000'000;

// The file's bytes for `grid`.
std::string ResultsFileText(const ResultGrid& grid);

// Writes `grid` to `path` through a temporary file in the same folder that replaces `path`
// only when complete, so a failure leaves any old file as it was. Throws Error "Cannot
// Create <path>" when the file cannot be created, or the system's message on a write error.
void SaveResultsFile(const ResultGrid& grid, const std::string& path);

// Called while reading with the number of lines read so far, every few thousand lines, so
// that a window can process its events.
using LoadProgress = std::function<void(int64_t linesRead)>;

// Reads `path` into `grid`: the count line resizes it, width lines set widths, cell lines
// set the cells they name (others keep their text). Lines naming places outside the grid,
// and lines whose numbers are not numbers, are ignored. Throws Error "Cannot open file
// <path>" or "File contains no data or corrupt file <path>"; on a throw `grid` is unchanged.
void LoadResultsFile(ResultGrid& grid, const std::string& path, const LoadProgress& progress = {});

// The folder part of a chosen file name: everything before the last "/", or "/" itself for
// a file in the root; empty for a bare name.
std::string ExportFolderOf(const std::string& fileName);

}  // namespace ks
