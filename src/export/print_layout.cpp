/*
 * Lays out a table of strings on pages and paints it. The constructor measures everything once
 * from the device's resolution and page size: column widths, row height, the shrink factor and the
 * first row of each page. PaintPage then draws any one page from those figures, so pages can be
 * painted in any order, and PrintPages paints every page in sequence on a paged device. Sizes
 * given in tenths of a millimetre, or in screen pixels at 96 dpi, are converted to device pixels
 * through the device's vertical logical dpi.
 */
#include "export/print_layout.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTime>
#include <algorithm>

namespace ks {
// Grid row r becomes table row r, so whatever the grid holds at row 0 prints as the header row;
// rightAligned stays empty, so every column prints left-aligned.
PrintTable PrintTableOf(const ResultGrid& grid) {
    PrintTable table;
    table.columnWidths = grid.ColumnWidths();
    table.rows.reserve(static_cast<size_t>(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r) {
        std::vector<QString>& row = table.rows.emplace_back();
        for (int c = 0; c < grid.ColumnCount(); ++c)
            row.push_back(QString::fromStdString(PlainCellText(grid.Cell(c, r))));
    }
    return table;
}

PrintLayout::PrintLayout(const ResultGrid& grid, const PrintSettings& settings,
                         const QPaintDevice& device, const QDate& today)
    : PrintLayout(PrintTableOf(grid), settings, device, today) {}

PrintLayout::PrintLayout(PrintTable cells, const PrintSettings& settings,
                         const QPaintDevice& device, const QDate& today)
    : m_table(std::move(cells)),
      m_settings(settings),
      m_today(today),
      m_dpi(device.logicalDpiY()),
      m_pageWidth(device.width()),
      m_pageHeight(device.height()) {
    // Keeping at least 1 pixel prevents a zero or negative width when the margins cover the page,
    // which would break the scale division.
    m_available =
        std::max(1.0, m_pageWidth - Tenths(settings.leftMargin) - Tenths(settings.rightMargin));
    // Padding is 1/48 inch plus the column spacing, added on each side of a column; at 96 dpi and
    // no spacing that is 2 pixels per side.
    const double padding = m_dpi / 48 + Tenths(settings.columnSpacing);
    const QFontMetricsF table(Font(settings.tableFont), &device);
    const QFontMetricsF header(Font(settings.headerFont), &device);
    for (const std::vector<QString>& row : m_table.rows)
        m_columnCount = std::max(m_columnCount, static_cast<int>(row.size()));
    const int rowCount = static_cast<int>(m_table.rows.size());
    for (int c = 0; c < m_columnCount; ++c) {
        // When columns are auto-sized, a width starts at 0 and grows to the widest text, with row
        // 0 measured in the header font; otherwise it is the fixed width.
        double width = settings.autoSizeColumns ? 0 : FixedWidth(c);
        for (int r = 0; settings.autoSizeColumns && r < rowCount; ++r)
            width = std::max(width, (r == 0 ? header : table).horizontalAdvance(Cell(c, r)));
        m_columnWidths.push_back(width + 2 * padding);
    }
    // The row height is the taller font plus 1/24 inch (4 pixels at 96 dpi) plus the row spacing.
    m_rowHeight =
        std::max(table.height(), header.height()) + m_dpi / 24 + Tenths(settings.rowSpacing);
    const double total = TableWidth();
    // Columns are only shrunk, never enlarged, e.g. a 1200-pixel table on 800 available pixels
    // gives a scale of 2/3.
    if (settings.fitToPageWidth && total > m_available) m_scale = m_available / total;

    const double top = Tenths(settings.headerHeight) + Tenths(settings.titleSpacing);
    const double room = m_pageHeight - top - Tenths(settings.footerHeight);
    const int headerRows = settings.repeatHeaderRow ? 1 : 0;
    // Rows are counted at their scaled height, with one row left for a repeated header, and at
    // least 1 row fits a page, e.g. room 1000, row height 50 and scale 1 give 20, or 19 with a
    // repeated header.
    m_rowsPerPage = std::max(1, static_cast<int>(room / (m_rowHeight * m_scale)) - headerRows);
    // The first page always carries the header row.
    const int firstPageRows = std::max(1, m_rowsPerPage + headerRows - 1);
    // Data starts at row 1, and an empty table still gets one page. Example: 51 rows, 19 on the
    // first page and 20 on the others, give page starts 1, 20 and 40, so three pages.
    for (int row = 1; row < rowCount || m_pageStarts.empty();
         row += m_pageStarts.size() == 1 ? firstPageRows : m_rowsPerPage)
        m_pageStarts.push_back(row);
}

double PrintLayout::Tenths(int tenthsOfMillimetre) const {
    // There are 254 tenths of a millimetre in an inch, e.g. 100 (10 mm) at 300 dpi gives about 118
    // pixels.
    return tenthsOfMillimetre * m_dpi / 254.0;
}

QFont PrintLayout::Font(const PrintFont& font) const {
    QFont f(QString::fromStdString(font.family));
    // The pixel height is given at 96 dpi, scaled to the device and rounded, with 1 as the
    // minimum, e.g. 16 at 300 dpi gives 50.
    f.setPixelSize(std::max(1, static_cast<int>(font.pixelHeight * m_dpi / 96 + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

double PrintLayout::TableWidth() const {
    double total = 0;
    for (double width : m_columnWidths) total += width;
    return total * m_scale;
}

void PrintLayout::PaintRow(QPainter& painter, int row, double top) const {
    painter.setFont(Font(row == 0 ? m_settings.headerFont : m_settings.tableFont));
    painter.setPen(QPen(Qt::black, m_dpi / 96));
    const double padding = m_dpi / 48;
    // Bands fall on even table rows, 2, 4 and so on, never on the header; the width is left
    // unscaled because the painter is already scaled.
    if (m_settings.rowBands && row > 0 && row % 2 == 0) {
        double width = 0;
        for (double w : m_columnWidths) width += w;
        painter.fillRect(QRectF(0, top, width, m_rowHeight), QColor(255, 255, 225));
    }
    double left = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        const QRectF cell(left, top, m_columnWidths[c], m_rowHeight);
        if (m_settings.borders) painter.drawRect(cell);
        const bool right =
            c < static_cast<int>(m_table.rightAligned.size()) && m_table.rightAligned[c];
        const Qt::Alignment align = row == 0 ? Qt::AlignCenter
                                    : right  ? Qt::AlignRight | Qt::AlignVCenter
                                             : Qt::AlignLeft | Qt::AlignVCenter;
        // The text is inset by the padding on both sides and kept on one line, so a text that does
        // not fit is clipped rather than wrapped.
        painter.drawText(cell.adjusted(padding, 0, -padding, 0), align | Qt::TextSingleLine,
                         Cell(c, row));
        left += m_columnWidths[c];
    }
}

void PrintLayout::PaintPage(QPainter& painter, int page) const {
    // A page number out of range paints nothing.
    if (page < 0 || page >= PageCount()) return;
    // Saving and restoring the painter keeps each page's translation and scale from adding up on a
    // painter shared by all the pages.
    painter.save();
    const double left = Tenths(m_settings.leftMargin);
    const double right = m_pageWidth - Tenths(m_settings.rightMargin);
    const QRectF headerArea(left, 0, right - left, Tenths(m_settings.headerHeight));
    painter.setPen(Qt::black);
    painter.setFont(Font(m_settings.headerFont));
    painter.drawText(headerArea, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(m_settings.title));
    if (m_settings.printDate || m_settings.printTime) {
        QString when;
        if (m_settings.printDate) when = QLocale::system().toString(m_today, QLocale::ShortFormat);
        // The time is read from the clock when the page is painted, while the date comes from
        // `today`.
        if (m_settings.printTime)
            when += (when.isEmpty() ? "" : " ") +
                    QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
        painter.drawText(headerArea, Qt::AlignRight | Qt::AlignVCenter, when);
    }
    if (m_settings.printPageNumber) {
        painter.setFont(Font(m_settings.footerFont));
        const QRectF footerArea(left, m_pageHeight - Tenths(m_settings.footerHeight), right - left,
                                Tenths(m_settings.footerHeight));
        painter.drawText(footerArea, Qt::AlignCenter,
                         QString::number(page + 1) +
                             QString::fromStdString(m_settings.pageNumberSeparator) +
                             QString::number(PageCount()));
    }

    const double x = left + (m_settings.centred ? (m_available - TableWidth()) / 2 : 0);
    // Only the table is translated below the header area and scaled, so the header and footer text
    // stays at full size.
    painter.translate(x, Tenths(m_settings.headerHeight) + Tenths(m_settings.titleSpacing));
    painter.scale(m_scale, m_scale);
    double top = 0;
    if (page == 0 || m_settings.repeatHeaderRow) {
        PaintRow(painter, 0, top);
        top += m_rowHeight;
    }
    const int first = m_pageStarts[page];
    const int end =
        page + 1 < PageCount() ? m_pageStarts[page + 1] : static_cast<int>(m_table.rows.size());
    for (int row = first; row < end; ++row, top += m_rowHeight) PaintRow(painter, row, top);
    painter.restore();
}

const QString& PrintLayout::Cell(int column, int row) const {
    static const QString empty;
    // Any cell out of range is a reference to one static empty string, which stays valid after the
    // call.
    if (row >= static_cast<int>(m_table.rows.size())) return empty;
    const std::vector<QString>& cells = m_table.rows[static_cast<size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : empty;
}

double PrintLayout::FixedWidth(int column) const {
    const std::vector<int>& widths = m_table.columnWidths;
    const int pixels = column < static_cast<int>(widths.size())
                           ? widths[static_cast<size_t>(column)]
                           : ResultGrid::kDefaultColumnWidth;
    // Screen pixels at 96 dpi are converted to device pixels.
    return pixels * m_dpi / 96;
}

int PrintGrid(const ResultGrid& grid, const PrintSettings& settings, QPagedPaintDevice& device,
              const QDate& today) {
    return PrintPages(PrintTableOf(grid), settings, device, today);
}

int PrintPages(PrintTable table, const PrintSettings& settings, QPagedPaintDevice& device,
               const QDate& today) {
    const PrintLayout layout(std::move(table), settings, device, today);
    QPainter painter(&device);
    for (int page = 0; page < layout.PageCount(); ++page) {
        // Every page after the first needs a new page first; the device already starts on the
        // first page.
        if (page > 0) device.newPage();
        layout.PaintPage(painter, page);
    }
    // Ending the painter before returning finishes the device's output.
    painter.end();
    return layout.PageCount();
}

}  // namespace ks
