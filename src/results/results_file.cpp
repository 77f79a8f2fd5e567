/*
 * Writes the results grid as line-based text and reads it back. ResultsFileText emits the count
 * line, one width line per column and one line per non-empty cell, passing each cell through
 * EncodeCell. SaveResultsFile hands those bytes to an atomic write. LoadResultsFile reads the
 * whole file and applies its lines in file order to a copy of the grid, taking the first line as
 * the count line. The copy replaces the caller's grid only after every line has been applied, so a
 * file that throws leaves that grid as it was. ExportFolderOf is a separate helper for splitting
 * paths.
 */
#include "results/results_file.h"

#include <QFile>
#include <algorithm>

#include "platform/durable_write.h"
#include "platform/errors.h"
#include "platform/value_text.h"

namespace ks {
namespace {

// Progress is reported once per this many lines, not once per line.
constexpr int64_t kProgressEvery = 4096;

// Starts a two-byte escape; the letter after it names the byte it stands for.
constexpr char kEscape = '\x10';  // DLE, "data link escape"

// Encoded whenever the text holds a byte that the decoding would change: a line break of
// either kind (a bare LF written as it is would end the line early), a BS or a DLE. CR and
// LF become TAB and BS as every reader of these files expects; a tab of such a text, a BS
// and a DLE are escaped, and so is a CR when there is no LF (its TAB alone would not show
// that the text was encoded).
std::string EncodeCell(const std::string& text) {
    // Example: "x\ty\n" becomes "x", DLE, "t", "y", BS. "a\r\nb" becomes "a", TAB, BS, "b".
    if (text.find_first_of("\r\n\b\x10") == std::string::npos) return text;
    const bool hasLineFeed = text.find('\n') != std::string::npos;
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '\r':
                out += hasLineFeed ? std::string("\t") : std::string{kEscape, 'r'};
                break;
            case '\n':
                out += '\b';
                break;
            case '\t':
                out += {kEscape, 't'};
                break;
            case '\b':
                out += {kEscape, 'b'};
                break;
            case kEscape:
                out += {kEscape, 'p'};
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string DecodeCell(std::string_view text) {
    // Every encoded text holds a BS or a DLE, so a text with neither was never encoded and its
    // TABs are real tabs.
    if (text.find_first_of("\b\x10") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            out += '\r';
        } else if (c == '\b') {
            out += '\n';
        } else if (c == kEscape && i + 1 < text.size() &&
                   std::string_view("rtbp").find(text[i + 1]) != std::string_view::npos) {
            // A DLE followed by any other byte, or standing last, falls to the final branch and is
            // kept as it is.
            const char escaped = text[++i];
            out += escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped == 'b' ? '\b' : kEscape;
        } else {
            out += c;
        }
    }
    return out;
}

// On a failed parse `value` keeps what it held, so callers' zero defaults remain.
bool ParseInt(std::string_view text, int& value) {
    const std::optional<int32_t> number = ReadIntegerText(text);
    if (number) value = *number;
    return number.has_value();
}

// One message covers an empty file, a bad count line and counts beyond the limits.
[[noreturn]] void Corrupt(const std::string& path) {
    throw Error("File contains no data or corrupt file " + path);
}

void ApplyCountLine(ResultGrid& grid, std::string_view line, const std::string& path) {
    const size_t comma = line.find(',');
    int columns = 0, rows = 0;
    if (comma == std::string_view::npos || !ParseInt(line.substr(0, comma), columns) ||
        !ParseInt(line.substr(comma + 1), rows))
        Corrupt(path);
    // The bounds are checked before Resize allocates anything. For example, "64,1000000" passes
    // the column and row limits, but 64 × 1,000,000 = 64,000,000 cells is more than 6,000,000, so
    // the file is corrupt.
    if (columns <= 0 || rows <= 0 || columns > kMaxResultsFileColumns ||
        rows > kMaxResultsFileRows || int64_t{columns} * rows > kMaxResultsFileCells)
        Corrupt(path);
    grid.Resize(columns, rows);
}

void ApplyWidthLine(ResultGrid& grid, std::string_view line) {
    // Skips the "cw " prefix. A malformed width line is dropped silently rather than making the
    // file corrupt.
    const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view{};
    const size_t comma = rest.find(',');
    int column = 0, width = 0;
    if (comma == std::string_view::npos || !ParseInt(rest.substr(0, comma), column)) return;
    if (!ParseInt(rest.substr(comma + 1, 255), width)) return;
    if (column < 0 || column >= grid.ColumnCount()) return;
    grid.SetColumnWidth(column, width);
}

void ApplyCellLine(ResultGrid& grid, std::string_view line) {
    const size_t first = line.find(',');
    if (first == std::string_view::npos) return;
    // Only the first two commas split the line, so the text may hold commas: "2,5,a,b" sets column
    // 2, row 5 to "a,b".
    const size_t second = line.find(',', first + 1);
    if (second == std::string_view::npos) return;
    int column = 0, row = 0;
    if (!ParseInt(line.substr(0, first), column) ||
        !ParseInt(line.substr(first + 1, second - first - 1), row))
        return;
    if (column < 0 || column >= grid.ColumnCount() || row < 0 || row >= grid.RowCount()) return;
    grid.SetCell(column, row, DecodeCell(line.substr(second + 1)));
}

std::string ReadWholeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw Error("Cannot open file " + path);
    const QByteArray bytes = file.readAll();
    // A read that fails after a successful open gets the same message as a failed open.
    if (file.error() != QFileDevice::NoError) throw Error("Cannot open file " + path);
    return bytes.toStdString();
}

}  // namespace

std::string ResultsFileText(const ResultGrid& grid) {
    std::string out;
    // For a 2×2 grid whose only text is "Date" at (0,0), this gives "2,2", "cw 0,64", "cw 1,64"
    // and "0,0,Date", each ended by CR LF.
    out += std::to_string(grid.ColumnCount()) + "," + std::to_string(grid.RowCount()) + "\r\n";
    for (int c = 0; c < grid.ColumnCount(); ++c)
        out += "cw " + std::to_string(c) + "," + std::to_string(grid.ColumnWidth(c)) + "\r\n";
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const std::string& cell = grid.Cell(c, r);
            // Empty cells are not written; the reader gets them back because Resize creates every
            // new cell empty.
            if (cell.empty()) continue;
            out += std::to_string(c) + "," + std::to_string(r) + ",";
            out += EncodeCell(cell);
            out += "\r\n";
        }
    }
    return out;
}

void SaveResultsFile(const ResultGrid& grid, const std::string& path) {
    WriteFileAtomically(path, ResultsFileText(grid));
}

void LoadResultsFile(ResultGrid& grid, const std::string& path, const LoadProgress& progress) {
    const std::string text = ReadWholeFile(path);
    if (text.empty()) Corrupt(path);
    // Working on a copy lets cells and widths that no line names keep their values, and lets a
    // throw leave `grid` unchanged.
    ResultGrid loaded = grid;
    std::string_view rest(text);
    int64_t lineNumber = 0;
    while (!rest.empty()) {
        // Lines are split at LF and a trailing CR is dropped, so files with LF-only line ends read
        // the same. An encoded cell holds no raw LF, so it never splits.
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber++ == 0) {
            if (!line.empty()) ApplyCountLine(loaded, line, path);
            if (loaded.ColumnCount() == 0 || loaded.RowCount() == 0) Corrupt(path);
        } else if (line.substr(0, 2) == "cw") {
            ApplyWidthLine(loaded, line);
        } else {
            ApplyCellLine(loaded, line);
        }
        // lineNumber already counts the line just handled, so progress is called with 4096, 8192,
        // and so on.
        if (progress && lineNumber % kProgressEvery == 0) progress(lineNumber);
    }
    grid = std::move(loaded);
}

std::string ExportFolderOf(const std::string& fileName) {
    // Only "/" separates folders. For example, "/a/b.ks" gives "/a", "/x.ks" gives "/" and "x.ks"
    // gives "".
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

}  // namespace ks
