// The main window's results file, export and printing commands.
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/error_box.h"
#include "app/export_wizard.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "app/page_setup_form.h"
#include "app/print_preview_form.h"
#include "app/progress_caption_bar.h"
#include "app/result_table_model.h"
#include "app/result_view.h"
#include "results/results_file.h"

namespace ks {
namespace {

// The file commands show their failures themselves: an exception must not unwind through
// the menu's signal, which Qt does not allow for.
template <typename Command>
void ReportingErrors(QWidget* owner, Command&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ErrorBox::Show(owner, QString::fromUtf8(error.what()));
    }
}

// "KesScout.pdf" in `folder`, or "KesScout 2.pdf", "KesScout 3.pdf", ... when taken.
QString FreePrintFileName(const std::string& folder) {
    const QString base = QString::fromStdString(folder) + "/KesScout";
    QString name = base + ".pdf";
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + QString(" %1.pdf").arg(n);
    return name;
}

}  // namespace

ResultGrid MainWindow::GridWithViewWidths() const {
    ResultGrid grid = m_results->Grid();
    const QList<int> widths = m_grid->ColumnWidths();
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) grid.SetColumnWidth(c, widths[c]);
    return grid;
}

void MainWindow::Open2Click() {
    ReportingErrors(this, [&] {
        const QString file =
            AskResultsFileToOpen(this, QString::fromStdString(m_folders.KSExportFolder));
        if (file.isEmpty()) return;
        OpenResultsFile(file);
    });
}

void MainWindow::OpenHandedFile(const QString& file) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (file.isEmpty()) return;
    if (m_running) {
        ErrorBox::Show(this, "A search is running: open " + file + " once it has ended.");
        return;
    }
    ReportingErrors(this, [&] { OpenResultsFile(file); });
}

void MainWindow::OpenResultsFile(const QString& file) {
    // What the file replaces stays within reach: Reopen Unsaved Results brings it back.
    KeepUnsavedResults();
    LoadResults(file, false);
    m_folders.KSExportFolder = ExportFolderOf(file.toStdString());
}

void MainWindow::LoadResults(const QString& file, bool unsaved) {
    ResultGrid grid = m_results->Grid();
    const QString caption = m_progress->Caption();
    try {
        // Keeps the window painting through a long file without an event round per line.
        LoadResultsFile(grid, file.toStdString(), [this](int64_t lines) {
            m_progress->SetCaption(QString("Reading results... %1 lines").arg(lines));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        m_progress->SetCaption(caption);
        throw;
    }
    m_progress->SetCaption(caption);
    m_results->SetGrid(grid, unsaved);
    m_grid->SetColumnWidths(QList<int>(grid.ColumnWidths().begin(), grid.ColumnWidths().end()));
    m_cleared.reset();
    UpdateResultCommands();
}

void MainWindow::Save2Click() {
    ReportingErrors(this, [&] {
        const QString file =
            AskResultsFileToSave(this, QString::fromStdString(m_folders.KSExportFolder));
        if (file.isEmpty()) return;
        SaveResultsFile(GridWithViewWidths(), file.toStdString());
        m_results->MarkSaved();
        m_folders.KSExportFolder = ExportFolderOf(file.toStdString());
    });
}

void MainWindow::Export2Click() {
    ReportingErrors(this, [&] {
        if (auto folder = RunExport(this, m_results->Grid(), m_folders.DataFolder, m_folders.Cfg,
                                    m_folders.KSExportFolder)) {
            m_folders.KSExportFolder = *folder;
            m_results->MarkSaved();
        }
    });
}

QPrinter& MainWindow::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Without a printer on the system the pages still go somewhere a person finds them.
        if (QPrinterInfo::availablePrinters().isEmpty())
            m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    // Into the export folder as it is now, beside the earlier prints rather than over them.
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        m_printer->setOutputFileName(FreePrintFileName(m_folders.KSExportFolder));
    return *m_printer;
}

void MainWindow::Print2Click() {
    ReportingErrors(this, [&] {
        PrintResults(m_results->Grid(), m_printSettings, Printer());
        if (m_printer->outputFormat() == QPrinter::PdfFormat)
            m_progress->SetCaption("Printed to " + m_printer->outputFileName());
    });
}

void MainWindow::Preview2Click() {
    ReportingErrors(this, [&] {
        PrintPreviewForm preview(m_results->Grid(), m_printSettings, Printer(), this);
        ShowModal(preview);
    });
}

void MainWindow::PageSetup2Click() {
    ReportingErrors(this, [&] { RunPageSetup(m_printSettings, this); });
}

}  // namespace ks
