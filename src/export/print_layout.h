#pragma once

#include <QDate>
#include <QFont>
#include <QRectF>
#include <string>
#include <vector>

#include "export/print_settings.h"
#include "results/result_grid.h"

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

namespace ks {

// A table as it is printed: row 0 the header row, every cell its plain text.
struct PrintTable {
    std::vector<std::vector<QString>> rows;
    std::vector<bool> rightAligned;  // by column; a column not named is left-aligned
    // By column, in screen pixels, for settings that do not size columns to their content;
    // a column not named has the grid's default width.
    std::vector<int> columnWidths;
};

// The grid's cells as they print: their visible text, without markup.
PrintTable PrintTableOf(const ResultGrid& grid);

// A table laid out on pages: the title top left, the date top right, "n/m" at the bottom
// centre, the header row at the top of every page, single borders, columns sized to their
// content and the table shrunk to the page width when wider. The same layout paints a
// printer's pages, a PDF and the preview.
class PrintLayout {
public:
    // `device` gives the page (its paint area) and resolution; `today` the printed date.
    PrintLayout(PrintTable table, const PrintSettings& settings, const QPaintDevice& device,
                const QDate& today);
    PrintLayout(const ResultGrid& grid, const PrintSettings& settings, const QPaintDevice& device,
                const QDate& today);

    int PageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The factor the table is drawn at: below 1 when shrunk to the page width.
    double Scale() const { return m_scale; }
    // The table's width on the page, in device pixels.
    double TableWidth() const;
    double AvailableWidth() const { return m_available; }

    // Paints page `page` (from 0) with `painter`, which paints on a device like the one given.
    void PaintPage(QPainter& painter, int page) const;

private:
    QFont Font(const PrintFont& font) const;
    double Tenths(int tenthsOfMillimetre) const;
    void PaintRow(QPainter& painter, int row, double top) const;

    const QString& Cell(int column, int row) const;
    // A column's width from the table's widths, in device pixels.
    double FixedWidth(int column) const;

    PrintTable m_table;
    int m_columnCount = 0;
    PrintSettings m_settings;
    QDate m_today;
    double m_dpi = 96;
    double m_pageWidth = 0, m_pageHeight = 0;
    double m_available = 0;
    std::vector<double> m_columnWidths;  // unscaled
    double m_rowHeight = 0;              // unscaled
    double m_scale = 1;
    std::vector<int> m_pageStarts;  // first result row of each page
    int m_rowsPerPage = 1;
};

// Prints every page of the table onto `device`, which keeps its own page size, margins and
// orientation; returns the number of pages.
int PrintPages(PrintTable table, const PrintSettings& settings, QPagedPaintDevice& device,
               const QDate& today = QDate::currentDate());
// The same for the grid.
int PrintGrid(const ResultGrid& grid, const PrintSettings& settings, QPagedPaintDevice& device,
              const QDate& today = QDate::currentDate());

}  // namespace ks
