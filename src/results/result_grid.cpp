/*
 * Holds the results table as rows of cell strings. Row 0 is the header, followed by at least one
 * data row, which is left empty when there are no results. Rows are added by filling that empty
 * row first and are deleted without dropping below two rows. The table can be copied out as tab-
 * and CRLF-separated text and sorted by several columns, where each cell compares as a number, as
 * a date in the system's short format, or as plain bytes.
 */
#include "results/result_grid.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <optional>

#include "search/text_ops.h"

namespace ks {
namespace {

// Cell returns this for positions outside the grid, so the reference it hands out stays valid.
const std::string kEmpty;

std::optional<double> NumberValue(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char decimal = QLocale::system().decimalPoint().at(0).toLatin1();
    // An optional leading minus, then digits with at most one of the system's decimal separators.
    // "-3.5" passes with a '.' separator, while "+3", "1e5" and "-" give no number.
    size_t i = text[0] == '-' ? 1 : 0;
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == decimal && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    std::string plain = text;
    // The separator is swapped for '.' before strtod, so under a ',' separator "3,5" reads as 3.5.
    std::replace(plain.begin(), plain.end(), decimal, '.');
    return std::strtod(plain.c_str(), nullptr);
}

bool DigitAt(const std::string& text, size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::optional<QDate> DateValue(const std::string& text) {
    size_t slash = std::string::npos;
    // The text must have a slash at index 1 or 2 with a digit on each side, as in "4/…" or "12/…".
    // Only such texts reach the locale's short-date parse.
    for (size_t i : {size_t{1}, size_t{2}}) {
        if (i < text.size() && text[i] == '/' && DigitAt(text, i - 1) && DigitAt(text, i + 1)) {
            slash = i;
            break;
        }
    }
    if (slash == std::string::npos) return std::nullopt;
    const QDate date = QLocale::system().toDate(QString::fromStdString(text), QLocale::ShortFormat);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

const std::vector<std::string>& ResultGridHeader() {
    static const std::vector<std::string> header = {
        R"(<P ALIGN="CENTER" VALIGN="BOTTOM"><B>Date</B></P>)",
        R"(<P ALIGN="CENTER"><B>Rank</B></P>)",
        R"(<P ALIGN="CENTER"><B>Page</B></P>)",
        R"(<P ALIGN="CENTER"><B>URL</B></P>)",
        R"(<P ALIGN="CENTER"><B>Search Term</B></P>)",
        R"(<P ALIGN="CENTER"><B>Search Engine</B></P>)",
    };
    return header;
}

const std::vector<int>& DefaultColumnWidths() {
    static const std::vector<int> widths = {43, 44, 44, 39, 80, 244};
    return widths;
}

ResultGrid::ResultGrid() : m_widths(DefaultColumnWidths()) {
    // Two rows: the header and one empty data row, which AddResultRow fills first.
    Resize(ResultRow::ColumnCount, 2);
    for (int c = 0; c < m_columnCount; ++c) m_cells[0][c] = ResultGridHeader()[c];
}

const std::string& ResultGrid::Cell(int column, int row) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columnCount) return kEmpty;
    return m_cells[row][column];
}

void ResultGrid::SetCell(int column, int row, std::string text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columnCount) return;
    m_cells[row][column] = std::move(text);
}

void ResultGrid::Resize(int columns, int rows) {
    m_columnCount = std::max(columns, 0);
    m_cells.resize(static_cast<size_t>(std::max(rows, 0)));
    for (auto& row : m_cells) row.resize(m_columnCount);
    m_widths.resize(m_columnCount, kDefaultColumnWidth);
}

int ResultGrid::ColumnWidth(int column) const {
    return column >= 0 && column < m_columnCount ? m_widths[column] : kDefaultColumnWidth;
}

void ResultGrid::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < m_columnCount) m_widths[column] = width;
}

bool ResultGrid::HoldsResult() const { return !Cell(ResultRow::Date, 1).empty(); }

int ResultGrid::AddResultRow(const ResultRow& row) {
    // A new row is appended only when the last row's Date cell is filled; otherwise the empty
    // placeholder row is reused. Cells beyond either column count are left untouched.
    if (RowCount() < 2 || !Cell(ResultRow::Date, RowCount() - 1).empty())
        m_cells.emplace_back(m_columnCount);
    const int target = RowCount() - 1;
    for (int c = 0; c < m_columnCount && c < ResultRow::ColumnCount; ++c)
        m_cells[target][c] = row.cells[c];
    return target;
}

void ResultGrid::Clear() {
    m_cells.resize(1);
    m_cells.emplace_back(m_columnCount);
}

void ResultGrid::DeleteRow(int row) {
    if (row <= 0 || row >= RowCount()) return;
    // When only one data row is left, it is replaced by an empty row so the grid keeps its header
    // and one row. Inserting at 1 shifts the old row to 2, which is then erased.
    if (RowCount() == 2) {
        m_cells.insert(m_cells.begin() + 1, std::vector<std::string>(m_columnCount));
        m_cells.erase(m_cells.begin() + row + 1);
        return;
    }
    m_cells.erase(m_cells.begin() + row);
}

std::string PlainCellText(const std::string& html) {
    std::string text = html;
    for (const char* tag : {"<BR>", "<HR>"}) {
        std::string out;
        const std::string lower = TextLower(text);
        const std::string needle = TextLower(tag);
        size_t from = 0, at;
        // Positions found in TextLower's form of the text and tag are used to cut the original
        // text, and each tag becomes CRLF.
        while ((at = lower.find(needle, from)) != std::string::npos) {
            out.append(text, from, at - from).append("\r\n");
            from = at + needle.size();
        }
        text = out + text.substr(from);
    }
    std::string plain;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string::npos) {
            plain.append(text, i);
            break;
        }
        plain.append(text, i, open - i);
        const size_t close = text.find('>', open);
        // A '<' with no closing '>' drops the rest of the text. Example: "a<BR>b</B>" gives "a",
        // CRLF, "b".
        if (close == std::string::npos) break;
        i = close + 1;
    }
    return plain;
}

std::string ResultGrid::CopyText(int firstRow, int lastRow, bool withTags) const {
    std::string out;
    for (int r = std::max(firstRow, 0); r <= lastRow && r < RowCount(); ++r) {
        if (r != std::max(firstRow, 0)) out += "\r\n";
        for (int c = 0; c < m_columnCount; ++c) {
            if (c) out += '\t';
            const std::string& cell = m_cells[r][c];
            // When tags are not wanted, only cells holding a closing tag are stripped; all other
            // cells are copied as stored.
            out += !withTags && cell.find("</") != std::string::npos ? PlainCellText(cell) : cell;
        }
    }
    return out;
}

namespace {

// A cell as the sort sees it, parsed once: a number, else perhaps a date, else text.
struct SortValue {
    std::optional<double> number;
    std::optional<QDate> date;
};

SortValue ParseSortValue(const std::string& text) {
    SortValue value{NumberValue(text), std::nullopt};
    // A number holds no "/", so it is never a date as well.
    if (!value.number) value.date = DateValue(text);
    return value;
}

int CompareValues(const std::string& a, const SortValue& x, const std::string& b,
                  const SortValue& y) {
    // Cells compare numerically only when both are numbers, and as dates only when both are dates.
    // Any mix falls back to byte order, so "9" sorts before "10", but "10" sorts before "9x".
    if (x.number && y.number) return *x.number < *y.number ? -1 : *x.number > *y.number ? 1 : 0;
    if (x.date && y.date) return *x.date < *y.date ? -1 : *x.date > *y.date ? 1 : 0;
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int CompareCells(const std::string& a, const std::string& b) {
    return CompareValues(a, ParseSortValue(a), b, ParseSortValue(b));
}

std::vector<int> ResultGrid::Sort(const std::vector<SortKey>& keys) {
    if (RowCount() <= 2 || keys.empty()) return {};
    std::vector<SortKey> valid;
    for (const SortKey& key : keys) {
        if (key.column >= 0 && key.column < m_columnCount) valid.push_back(key);
    }
    // Each key cell is parsed once rather than at every comparison: dates and numbers are
    // read with the system's settings, which costs far more than comparing.
    std::vector<std::vector<SortValue>> values(valid.size());
    for (size_t k = 0; k < valid.size(); ++k) {
        values[k].reserve(m_cells.size());
        for (const auto& row : m_cells) values[k].push_back(ParseSortValue(row[valid[k].column]));
    }
    // Row 0 is left out of `order`, which holds data rows 1 to n-1. The header's parsed values are
    // computed but never compared.
    std::vector<size_t> order(m_cells.size() - 1);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i + 1;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        for (size_t k = 0; k < valid.size(); ++k) {
            const int column = valid[k].column;
            const int result =
                CompareValues(m_cells[x][column], values[k][x], m_cells[y][column], values[k][y]);
            // The first key that tells two rows apart decides the order, and a descending key
            // flips the test. Rows equal on every key keep their previous order through
            // stable_sort.
            if (result != 0) return valid[k].ascending ? result < 0 : result > 0;
        }
        return false;
    });
    std::vector<std::vector<std::string>> sorted;
    sorted.reserve(m_cells.size());
    sorted.push_back(std::move(m_cells[0]));
    for (size_t row : order) sorted.push_back(std::move(m_cells[row]));
    m_cells = std::move(sorted);
    // origin[i] is the old index of the row that now sits at i, with 0 for the header. An empty
    // result means nothing was sorted.
    std::vector<int> origin{0};
    origin.insert(origin.end(), order.begin(), order.end());
    return origin;
}

}  // namespace ks
