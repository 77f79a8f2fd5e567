/*
 * Prints a result grid and previews it one page at a time. PrintResults sets the job name and
 * orientation, paints through PrintGrid, then puts back the settings' orientation, and it turns a
 * silent failure into an Error. The preview renders each page with a PrintLayout onto a copy of a
 * blank sheet at 96 per inch, sized to the printer's paint rectangle. Its Print button asks for
 * printer setup, or takes the answer queued in g_nextSetup, and then calls PrintResults on the
 * same printer.
 */
#include "app/print_preview_form.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/error_box.h"
#include "platform/errors.h"

namespace ks {
namespace {

// The outer optional says whether an answer is queued; the inner one is nullopt to cancel, or else
// the orientation to print in. The next PrintClick uses it and then resets it.
std::optional<std::optional<QPageLayout::Orientation>> g_nextSetup;

QPageLayout::Orientation OrientationOf(const PrintSettings& settings) {
    return settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

void PrintResults(const ResultGrid& grid, const PrintSettings& settings, QPrinter& printer,
                  std::optional<QPageLayout::Orientation> orientation) {
    // Only PDF output counts as a file; for a real printer the empty-file check below is skipped
    // and only the printer state is tested.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString file = printer.outputFileName();
    if (toFile) {
        // The printing layer says nothing when it cannot open its file: try it first, so
        // the message names the file and the reason.
        QFile probe(file);
        // Opening for writing creates or empties the file, so a size of zero afterwards means the
        // print itself wrote nothing.
        if (!probe.open(QIODevice::WriteOnly))
            throw Error("Cannot Create " + file.toStdString() + ": " +
                        probe.errorString().toStdString());
    }
    printer.setDocName(QString::fromStdString(settings.jobName));
    printer.setPageOrientation(orientation.value_or(OrientationOf(settings)));
    PrintGrid(grid, settings, printer);
    // This is put back even after an override, so the preview's printer keeps the settings'
    // orientation for later pages and prints.
    printer.setPageOrientation(OrientationOf(settings));
    // An error state or an empty PDF both count as failure, and the empty file is removed so no
    // blank PDF is left behind.
    if (printer.printerState() == QPrinter::Error || (toFile && QFileInfo(file).size() == 0)) {
        if (toFile) QFile::remove(file);
        throw Error("Printing failed: nothing was written to " +
                    (toFile ? file : printer.printerName()).toStdString());
    }
}

PrintPreviewForm::PrintPreviewForm(const ResultGrid& grid, const PrintSettings& settings,
                                   QPrinter& printer, QWidget* owner)
    : QDialog(owner), m_grid(grid), m_settings(settings), m_printer(printer) {
    setObjectName("PrintPreviewForm");
    setWindowTitle("Preview");
    // This is set before measuring, so the page size below follows the settings' orientation.
    m_printer.setPageOrientation(OrientationOf(settings));
    const QSizeF page = m_printer.pageLayout().paintRect(QPageLayout::Inch).size();
    // For example, a 7.5 by 10 inch paint rectangle gives a sheet of 720 by 960 pixels.
    m_sheet = QImage((page * 96).toSize(), QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 metres per inch is about 96, so the layout measures on this
    // image as on a 96 dpi screen.
    m_sheet.setDotsPerMeterX(3780);  // 96 per inch
    m_sheet.setDotsPerMeterY(3780);
    m_layout = std::make_unique<PrintLayout>(grid, settings, m_sheet, QDate::currentDate());

    auto* area = new QScrollArea(this);
    m_view = new QLabel(area);
    m_view->setAlignment(Qt::AlignCenter);
    area->setWidget(m_view);
    area->setWidgetResizable(true);
    m_previous = new QPushButton("Previous", this);
    m_next = new QPushButton("Next", this);
    m_print = new QPushButton("Print", this);
    m_close = new QPushButton("Close", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_previous, m_next, m_print, m_close}) buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(area);
    connect(m_previous, &QPushButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(m_print, &QPushButton::clicked, this, &PrintPreviewForm::PrintClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = this->screen()) setGeometry(QRect(QPoint(0, 0), screen->size()));
    ShowPage(0);
}

void PrintPreviewForm::ShowPage(int page) {
    m_page = std::clamp(page, 0, PageCount() - 1);
    // Painting a copy keeps m_sheet blank for the next page.
    QImage image = m_sheet;
    image.fill(Qt::white);
    QPainter painter(&image);
    m_layout->PaintPage(painter, m_page);
    painter.end();
    m_view->setPixmap(QPixmap::fromImage(image));
    // At the first page Previous is disabled, and at the last page Next is disabled, so the
    // buttons match the clamped page.
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < PageCount());
}

void PrintPreviewForm::PrintClick() {
    std::optional<QPageLayout::Orientation> chosen;
    // A queued answer is used once in place of the dialog.
    if (g_nextSetup) {
        chosen = *g_nextSetup;
        g_nextSetup.reset();
    } else {
        QPrintDialog dialog(&m_printer, this);
        // The orientation is read back from the printer, so a change made in setup applies to this
        // print only; a cancelled dialog leaves chosen empty and nothing prints.
        if (dialog.exec() == QDialog::Accepted) chosen = m_printer.pageLayout().orientation();
    }
    if (!chosen) return;
    try {
        PrintResults(m_grid, m_settings, m_printer, chosen);
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

void PrintPreviewForm::SetNextPrinterSetupAnswer(
    std::optional<std::optional<QPageLayout::Orientation>> answer) {
    g_nextSetup = answer;
}

}  // namespace ks
