/*
 * Turns the rows of a result grid into export records and defines the export's columns.
 * MakeExportRecords reads rows from 1 on and builds each with MakeExportRecord. That function
 * reads the date with the system's short date format, reads rank and page as integers, and cuts
 * the link cells by export mode. The first cell that fails to convert throws ConversionError and
 * ends the whole export. ExportColumns gives the other export code a fixed column order.
 */
#include "export/export_record.h"

#include <QLocale>
#include <algorithm>

#include "platform/errors.h"
#include "platform/value_text.h"
#include "results/result_row.h"

namespace ks {
namespace {

// Deletes from the start up to and including the first `marker`; nothing when it is absent.
std::string AfterFirst(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
}

// Deletes from the first `marker` to the end; nothing when it is absent.
std::string BeforeFirst(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(0, at);
}

// Two-digit years land within fifty years of this year, as the system's date reading does.
QDate WithCenturyWindow(const QDate& date) {
    // The pivot lies fifty years back. A date's two year digits join the pivot's century and move
    // forward a century when that falls before the pivot: with pivot 1974, "80" gives 1980 and
    // "30" gives 1930+100 = 2030.
    const int pivot = QDate::currentDate().year() - 50;
    int year = date.year() % 100 + pivot / 100 * 100;
    if (year < pivot) year += 100;
    return QDate(year, date.month(), date.day());
}

// Tries the system format first. When that format has four-digit years and fails, it retries with
// two so a short-year cell still reads. Any date read with a two-digit year then gets its century
// from the window.
QDate ParseShortDate(const QString& text) {
    const QLocale locale = QLocale::system();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text, format);
    bool twoDigitYear = !format.contains("yyyy");
    if (!date.isValid() && !twoDigitYear) {
        format.replace("yyyy", "yy");
        date = locale.toDate(text, format);
        twoDigitYear = true;
    }
    return date.isValid() && twoDigitYear ? WithCenturyWindow(date) : date;
}

}  // namespace

std::string ExtractByMode(const std::string& cell, ExportMode mode, bool urlColumn) {
    switch (mode) {
        case ExportMode::LinkTargets:
            // Keeps the text between the first =" and the next ">, so <a href="u">t</a> gives u. A
            // cell without these markers passes through unchanged.
            return BeforeFirst(AfterFirst(cell, "=\""), "\">");
        case ExportMode::LinkTexts:
            // For the same cell this gives t: the text after the first "> up to the next <.
            return BeforeFirst(AfterFirst(cell, "\">"), "<");
        case ExportMode::Anchors:
            // The URL cell stays whole, while the other link cells lose everything up to and
            // including their first >.
            return urlColumn ? cell : AfterFirst(cell, ">");
    }
    // Reached only for a mode value outside the three enumerators.
    return cell;
}

const std::vector<ExportColumn>& ExportColumns() {
    using enum ExportField;
    // Names double as SQL column and XML element names, and titles serve as JSON keys and title
    // rows. Widths also scale the RTF cell edges.
    static const std::vector<ExportColumn> columns = {
        {xDate, "xDate", "Date", 10, ExportAlignment::Left, ExportType::Date},
        {Rank, "Rank", "Rank", 8, ExportAlignment::Right, ExportType::Integer},
        {Page, "Page", "Page", 8, ExportAlignment::Right, ExportType::Integer},
        {URL, "URL", "URL", 64, ExportAlignment::Left, ExportType::Text},
        {SearchEngine, "SearchEngine", "Search Engine", 30, ExportAlignment::Left,
         ExportType::Text},
        {SearchTerm, "SearchTerm", "Search Term", 64, ExportAlignment::Left, ExportType::Text},
    };
    return columns;
}

const std::string& TextField(const ExportRecord& record, ExportField field) {
    // A static empty string lets non-text fields return a reference that outlives the call.
    static const std::string empty;
    switch (field) {
        case ExportField::URL:
            return record.URL;
        case ExportField::SearchEngine:
            return record.SearchEngine;
        case ExportField::SearchTerm:
            return record.SearchTerm;
        default:
            return empty;
    }
}

QDate ReadDateCell(const std::string& text) {
    const QString value = QString::fromStdString(text).trimmed();
    QDate date = ParseShortDate(value);
    // Only when the whole value fails and holds a blank after its first character is the rest
    // tested as a short or long time. If it is one, the part before the blank is read as the date
    // and the time is dropped.
    if (const qsizetype blank = value.indexOf(' '); !date.isValid() && blank > 0) {
        const QString time = value.mid(blank + 1).trimmed();
        const QLocale locale = QLocale::system();
        if (locale.toTime(time, QLocale::ShortFormat).isValid() ||
            locale.toTime(time, QLocale::LongFormat).isValid())
            date = ParseShortDate(value.left(blank));
    }
    // The message quotes the text as given, before trimming.
    if (!date.isValid()) throw ConversionError("'" + text + "' is not a valid date and time");
    return date;
}

int ReadIntegerCell(const std::string& text) {
    const std::optional<int32_t> value = ReadIntegerText(text);
    if (!value) throw ConversionError("'" + text + "' is not a valid integer value");
    return *value;
}

ExportRecord MakeExportRecord(const ResultGrid& grid, int row, ExportMode mode) {
    ExportRecord record;
    record.xDate = ReadDateCell(grid.Cell(ResultRow::Date, row));
    record.Rank = ReadIntegerCell(grid.Cell(ResultRow::Rank, row));
    record.Page = ReadIntegerCell(grid.Cell(ResultRow::Page, row));
    record.URL = ExtractByMode(grid.Cell(ResultRow::Url, row), mode, true);
    record.SearchTerm = ExtractByMode(grid.Cell(ResultRow::SearchTerm, row), mode, false);
    record.SearchEngine = ExtractByMode(grid.Cell(ResultRow::SearchEngine, row), mode, false);
    return record;
}

std::vector<ExportRecord> MakeExportRecords(const ResultGrid& grid, ExportMode mode) {
    std::vector<ExportRecord> records;
    // The empty row of a grid without results is no result.
    if (!grid.HoldsResult()) return records;
    // Row 0 holds no result, hence RowCount() - 1; the max keeps the reservation from going
    // negative.
    records.reserve(static_cast<size_t>(std::max(grid.RowCount() - 1, 0)));
    for (int row = 1; row < grid.RowCount(); ++row)
        records.push_back(MakeExportRecord(grid, row, mode));
    return records;
}

}  // namespace ks
