// The rank history window's exports: the table and the selected rows' history as CSV,
// XLSX or JSON, and the chart as PNG or SVG.
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

#include "app/error_box.h"
#include "app/history_export.h"
#include "app/history_table_model.h"
#include "app/history_window.h"
#include "app/rank_chart.h"
#include "platform/durable_write.h"
#include "platform/errors.h"

namespace ks {
namespace {

// `AskAndSave` takes a missing extension from the entry the user picks.
const QString kTableFilters = "CSV (*.csv);;Excel workbook (*.xlsx);;JSON (*.json)";
const QString kChartFilters = "PNG image (*.png);;SVG drawing (*.svg)";

// Maps a path to its export format by extension, or throws with the name.
TableFileFormat FormatOrThrow(const std::string& path) {
    const std::optional<TableFileFormat> format = TableFormatOfFile(path);
    if (!format)
        throw Error("Cannot export to " + path + ": the name ends in none of .csv, .xlsx, .json");
    return *format;
}

}  // namespace

// Each action hands its writer to `AskAndSave`, which picks the file and reports failures.
QMenu* HistoryWindow::BuildExportMenu() {
    auto* menu = new QMenu(this);
    menu->addAction("&Table...", this, [this] {
        AskAndSave("Export Table", kTableFilters,
                   [this](const std::string& path) { ExportTable(path); });
    });
    menu->addAction("&History of Selected Rows...", this, [this] {
        AskAndSave("Export History", kTableFilters,
                   [this](const std::string& path) { ExportSelectedHistory(path); });
    });
    menu->addAction("&Chart...", this, [this] {
        AskAndSave("Save Chart", kChartFilters,
                   [this](const std::string& path) { SaveChart(path); });
    });
    return menu;
}

void HistoryWindow::AskAndSave(const QString& caption, const QString& filters,
                               const std::function<void(const std::string&)>& write) {
    QString chosen;
    // `chosen` receives the filter entry picked in the dialog.
    const QString file = QFileDialog::getSaveFileName(this, caption, {}, filters, &chosen);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    // A name typed without an extension takes the chosen filter's.
    QString path = file;
    if (QFileInfo(file).suffix().isEmpty()) {
        // For "CSV (*.csv)": star is 5 and ')' is 10, so mid(6, 4) gives ".csv". A name with any
        // other extension keeps it and is refused by the writer.
        const qsizetype star = chosen.indexOf("*.");
        if (star >= 0) path += chosen.mid(star + 1, chosen.indexOf(')', star) - star - 1);
    }
    try {
        write(path.toStdString());
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

// Walks the proxy's rows, so the file holds only the filtered rows, in the shown sort order.
void HistoryWindow::ExportTable(const std::string& path) const {
    std::vector<HistoryRow> rows;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        rows.push_back(m_model->Row(m_filter->mapToSource(m_filter->index(row, 0)).row()));
    WriteTableFile(HistoryTableExport(rows), FormatOrThrow(path), path);
}

void HistoryWindow::ExportSelectedHistory(const std::string& path) const {
    // Checked first so no history is read for a name that cannot be written.
    const TableFileFormat format = FormatOrThrow(path);
    std::vector<CheckRecord> checks;
    for (const TrackItem& item : SelectedItems()) {
        // A start of 0 asks for each item's whole history, whatever range the chart shows.
        std::vector<CheckRecord> more = m_db.History({item.term, item.site, item.engine, 0});
        // Checks are grouped by item, in the table's order of the selected rows.
        checks.insert(checks.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    }
    WriteTableFile(CheckHistoryExport(checks), format, path);
}

void HistoryWindow::SaveChart(const std::string& path) {
    // Lowercased, so ".PNG" and ".Svg" are accepted too.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == "png") {
        // Grabbed at the chart's current on-screen size, before any file is touched.
        const QPixmap picture = m_chart->grab();
        // The picture is written to the temporary path that `ReplaceThroughTemporary` passes in; a
        // throw reports the failure.
        ReplaceThroughTemporary(path, ".png", [&](const std::string& temporary) {
            if (!picture.save(QString::fromStdString(temporary), "PNG"))
                throw Error("Cannot Create " + path);
        });
    } else if (suffix == "svg") {
        ReplaceThroughTemporary(path, ".svg", [&](const std::string& temporary) {
            QSvgGenerator drawing;
            drawing.setFileName(QString::fromStdString(temporary));
            drawing.setSize(m_chart->size());
            // Size and view box both equal the widget's size, so one SVG unit is one pixel.
            drawing.setViewBox(QRect(QPoint(0, 0), m_chart->size()));
            drawing.setTitle("Rank History");
            QPainter painter;
            // `begin` fails when the generator cannot open its file.
            if (!painter.begin(&drawing)) throw Error("Cannot Create " + path);
            m_chart->render(&painter);
            // Ends the painting before the lambda returns, so the drawing is complete when the
            // temporary path is taken over.
            painter.end();
        });
    } else {
        throw Error("Cannot save the chart as " + path +
                    ": the name ends in neither .png nor .svg");
    }
}

}  // namespace ks
