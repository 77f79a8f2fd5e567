#pragma once

#include <QDialog>
#include <QPageLayout>
#include <memory>
#include <optional>

#include "export/print_layout.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace ks {

// Prints the whole grid on `printer` in the settings' orientation, or in `orientation` when
// given (the preview's printer setup); the printer is left in the settings' orientation.
void PrintResults(const ResultGrid& grid, const PrintSettings& settings, QPrinter& printer,
                  std::optional<QPageLayout::Orientation> orientation = std::nullopt);

// "Preview": the grid's pages one at a time, with "Previous", "Next", "Print" and "Close".
// It covers the whole screen from its top left corner on every use and opens on page 1.
class PrintPreviewForm : public QDialog {
    Q_OBJECT
public:
    PrintPreviewForm(const ResultGrid& grid, const PrintSettings& settings, QPrinter& printer,
                     QWidget* owner);

    int Page() const { return m_page; }
    int PageCount() const { return m_layout->PageCount(); }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* CloseButton() const { return m_close; }

    void PrintClick();

    // A test may answer the next printer setup dialog: nullopt cancels, else the orientation
    // chosen in it.
    static void SetNextPrinterSetupAnswer(
        std::optional<std::optional<QPageLayout::Orientation>> answer);

private:
    void ShowPage(int page);

    const ResultGrid& m_grid;
    PrintSettings m_settings;
    QPrinter& m_printer;
    QImage m_sheet;  // a blank page at screen resolution, the layout's measure
    std::unique_ptr<PrintLayout> m_layout;
    int m_page = 0;
    QLabel* m_view;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_print;
    QPushButton* m_close;
};

}  // namespace ks
