// Results are never thrown away unasked: closing keeps those never saved nor exported in a
// recovery file that the next start offers back, and Clear Results can be undone until
// the next run or open.
#include <QAction>
#include <filesystem>

#include "app/error_box.h"
#include "app/main_window.h"
#include "app/result_table_model.h"
#include "results/result_row.h"
#include "results/results_file.h"

namespace ks {

std::filesystem::path MainWindow::RecoveryFile() const {
    return std::filesystem::path(m_folders.DataFolder) / "Unsaved Results.ks";
}

void MainWindow::ClearResults2Click() {
    if (m_results->HoldsResult())
        m_cleared = ClearedResults{GridWithViewWidths(), m_results->Unsaved()};
    m_results->ClearResults();
    UpdateResultCommands();
}

void MainWindow::UndoClearResults() {
    if (!m_cleared || m_running) return;
    m_results->SetGrid(std::move(m_cleared->grid), m_cleared->unsaved);
    m_cleared.reset();
    UpdateResultCommands();
}

void MainWindow::ReopenUnsavedResults() {
    try {
        if (m_results->HoldsResult()) {
            // Below the rows already shown, which must not make way for them.
            ResultGrid recovered;
            LoadResultsFile(recovered, RecoveryFile().string());
            for (int row = 1; row < recovered.RowCount(); ++row) {
                ResultRow cells;
                for (int c = 0; c < ResultRow::ColumnCount; ++c)
                    cells.cells[c] = recovered.Cell(c, row);
                if (!cells.cells[ResultRow::Date].empty()) m_results->AddResultRow(cells);
            }
        } else {
            LoadResults(QString::fromStdString(RecoveryFile().string()), true);
        }
        // The grid holds them now, still unsaved: the next close keeps them again.
        std::filesystem::remove(RecoveryFile());
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
    UpdateResultCommands();
}

void MainWindow::KeepUnsavedResults() {
    // Cleared just before closing, they could not be undone any more: they are kept too.
    std::optional<ResultGrid> unsaved;
    if (m_results->Unsaved()) {
        unsaved = GridWithViewWidths();
    } else if (m_cleared && m_cleared->unsaved) {
        unsaved = m_cleared->grid;
    }
    if (!unsaved) return;
    try {
        std::filesystem::create_directories(RecoveryFile().parent_path());
        SaveResultsFile(*unsaved, RecoveryFile().string());
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

void MainWindow::UpdateUnsavedCommands() {
    std::error_code ignored;
    m_undoClear->setEnabled(!m_running && m_cleared.has_value());
    m_reopenUnsaved->setEnabled(!m_running && std::filesystem::exists(RecoveryFile(), ignored));
}

}  // namespace ks
