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

// The results grid laid out on pages: the title top left, the date top right, "n/m" at the
// bottom centre, the header row at the top of every page, single borders, columns sized to
// their content and the table shrunk to the page width when wider. The same layout paints a
// printer's pages, a PDF and the preview.
class PrintLayout {
public:
    // `device` gives the page (its paint area) and resolution; `today` the printed date.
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

    const ResultGrid& m_grid;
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

// Prints every page of the grid onto `device`, which keeps its own page size, margins and
// orientation; returns the number of pages.
int PrintGrid(const ResultGrid& grid, const PrintSettings& settings, QPagedPaintDevice& device,
              const QDate& today = QDate::currentDate());

}  // namespace ks
