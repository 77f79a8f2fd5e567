/*
 * Builds the export wizard's three pages and moves an ExportSpec between them and their widgets:
 * SetSpec fills the widgets, Spec reads them back, and the save/load buttons and Finish all go
 * through this pair. String options share a list of line-edit and ExportOptions member-pointer
 * pairs. accept writes the file and closes only on success; an Error is shown and the wizard stays
 * open. RunExport chains the export-type dialog, PrepareExport and then either the wizard or a
 * test-preset spec written at once. Test hooks are file-level optionals used once each.
 */
#include "app/export_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/error_box.h"
#include "app/export_type_form.h"
#include "export/export_file_writer.h"
#include "export/export_table.h"
#include "platform/errors.h"
#include "results/results_file.h"

namespace ks {
namespace {

std::optional<QString> g_nextSpecFile;
std::optional<ExportSpec> g_nextSpec;

// Same order as the record-separator combo ("CR LF", "LF", "CR"): Spec and SetSpec index this
// array by the combo's index.
const char* const kRecordSeparators[] = {"\r\n", "\n", "\r"};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The file to write: the format's extension is added when the name has none.
QString FileWithExtension(const ExportSpec& spec) {
    const QFileInfo info(Q(spec.fileName));
    // Only the file-name part is tested, so a dot in a folder name does not count: "/out.d/report"
    // becomes "/out.d/report.<ext>", while "report.v2" is kept as is.
    if (info.fileName().contains('.')) return Q(spec.fileName);
    return Q(spec.fileName) + "." + FormatInfo(spec.format).extension;
}

}  // namespace

ExportWizard::ExportWizard(std::vector<ExportRecord> records, const ExportSpec& start,
                           const QString& specFolder, QWidget* owner)
    : QWizard(owner), m_records(std::move(records)), m_specFolder(specFolder) {
    setObjectName("ExportWizard");
    setWindowTitle("Kestrel Scout Export");
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveCustomButton1);
    setOption(QWizard::HaveCustomButton2);
    setButtonText(QWizard::CustomButton1, "&Save specification...");
    setButtonText(QWizard::CustomButton2, "&Load specification...");
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        // Only the two custom buttons are enabled, so anything other than CustomButton1 means
        // Load.
        which == QWizard::CustomButton1 ? SaveSpecClick() : LoadSpecClick();
    });
    addPage(MakeFormatPage());
    addPage(MakeFilePage());
    addPage(MakeOptionsPage());
    // The default opener is set here; SetFileOpener can replace it later.
    m_opener = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    // SetSpec writes into the widgets built by the Make*Page calls, so it must come after them.
    SetSpec(start);
}

QWizardPage* ExportWizard::MakeFormatPage() {
    auto* page = new QWizardPage;
    page->setTitle("Format");
    page->setSubTitle("Choose the format of the exported file.");
    m_formats = new QListWidget(page);
    m_formats->setObjectName("FormatList");
    // Rows follow ExportFormats() order; Spec and SetSpec map between row and format by that same
    // index.
    for (const ExportFormatInfo& info : ExportFormats()) m_formats->addItem(info.caption);
    (new QVBoxLayout(page))->addWidget(m_formats);
    return page;
}

QWizardPage* ExportWizard::MakeFilePage() {
    auto* page = new QWizardPage;
    page->setTitle("File");
    page->setSubTitle("The format's extension is added to a name without one.");
    auto* form = new QFormLayout(page);
    m_fileName = new QLineEdit(page);
    m_fileName->setObjectName("FileName");
    form->addRow("File &name:", m_fileName);
    m_openAfter = new QCheckBox("&Open the file after the export", page);
    m_openAfter->setChecked(true);
    form->addRow(m_openAfter);
    return page;
}

QWizardPage* ExportWizard::MakeOptionsPage() {
    auto* page = new QWizardPage;
    page->setTitle("Options");
    auto* form = new QFormLayout(page);
    m_titleLine = new QCheckBox("&Title line", page);
    form->addRow(m_titleLine);
    // Each call adds a labelled edit and records which ExportOptions string it edits, so Spec and
    // SetSpec copy all of these in a single loop.
    const auto text = [&](const char* label, std::string ExportOptions::*member) {
        auto* edit = new QLineEdit(page);
        form->addRow(label, edit);
        m_texts.emplace_back(edit, member);
    };
    text("&Field separator:", &ExportOptions::fieldSeparator);
    m_recordSeparator = new QComboBox(page);
    m_recordSeparator->addItems({"CR LF", "LF", "CR"});
    form->addRow("&Record separator:", m_recordSeparator);
    m_dateSeparator = new QLineEdit(page);
    m_dateSeparator->setMaxLength(1);
    form->addRow("&Date separator:", m_dateSeparator);
    m_dateOrder = new QComboBox(page);
    m_dateOrder->addItems({"Day Month Year", "Day Year Month", "Month Day Year", "Month Year Day",
                           "Year Day Month", "Year Month Day"});
    form->addRow("Date &order:", m_dateOrder);
    m_fourDigitYears = new QCheckBox("Four-digit &years", page);
    form->addRow(m_fourDigitYears);
    m_leadingZeros = new QCheckBox("&Leading zeros in dates", page);
    form->addRow(m_leadingZeros);
    text("T&ime separator:", &ExportOptions::timeSeparator);
    text("T&housands separator:", &ExportOptions::thousandsSeparator);
    text("De&cimal separator:", &ExportOptions::decimalSeparator);
    text("C&urrency sign:", &ExportOptions::currencySign);
    text("True te&xt:", &ExportOptions::trueText);
    text("F&alse text:", &ExportOptions::falseText);
    text("&Generator:", &ExportOptions::generator);
    return page;
}

ExportSpec ExportWizard::Spec() const {
    ExportSpec spec;
    // With no current row (-1), the index is clamped to the first format.
    const int row = std::max(m_formats->currentRow(), 0);
    spec.format = ExportFormats()[static_cast<size_t>(row)].format;
    spec.fileName = m_fileName->text().toStdString();
    ExportOptions& o = spec.options;
    o.titleLine = m_titleLine->isChecked();
    // An index of -1 clamps to CR LF.
    o.recordSeparator = kRecordSeparators[std::max(m_recordSeparator->currentIndex(), 0)];
    const QString separator = m_dateSeparator->text();
    // An empty date separator falls back to '/'.
    o.dateSeparator = separator.isEmpty() ? '/' : separator[0].toLatin1();
    // The cast assumes the combo's items are listed in the same order as the DateOrder
    // enumerators.
    o.dateOrder = static_cast<DateOrder>(std::max(m_dateOrder->currentIndex(), 0));
    o.fourDigitYears = m_fourDigitYears->isChecked();
    o.leadingZerosInDates = m_leadingZeros->isChecked();
    for (const auto& [edit, member] : m_texts) o.*member = edit->text().toStdString();
    return spec;
}

void ExportWizard::SetSpec(const ExportSpec& spec) {
    for (size_t i = 0; i < ExportFormats().size(); ++i)
        if (ExportFormats()[i].format == spec.format) m_formats->setCurrentRow(static_cast<int>(i));
    m_fileName->setText(Q(spec.fileName));
    const ExportOptions& o = spec.options;
    m_titleLine->setChecked(o.titleLine);
    for (int i = 0; i < 3; ++i)
        if (o.recordSeparator == kRecordSeparators[i]) m_recordSeparator->setCurrentIndex(i);
    m_dateSeparator->setText(QString(QChar(o.dateSeparator)));
    m_dateOrder->setCurrentIndex(static_cast<int>(o.dateOrder));
    m_fourDigitYears->setChecked(o.fourDigitYears);
    m_leadingZeros->setChecked(o.leadingZerosInDates);
    for (const auto& [edit, member] : m_texts) edit->setText(Q(o.*member));
}

QString ExportWizard::AskSpecFile(bool save) {
    // A preset name is returned once and skips the dialog.
    if (g_nextSpecFile) {
        const QString file = *g_nextSpecFile;
        g_nextSpecFile.reset();
        return file;
    }
    const QString filter = QString("Export specifications (*%1)").arg(kExportSpecExtension);
    QString file =
        save
            ? QFileDialog::getSaveFileName(this, "Save export specification", m_specFolder, filter)
            : QFileDialog::getOpenFileName(this, "Load export specification", m_specFolder, filter);
    // The spec extension is added only when saving and only when the chosen name has no dot.
    if (save && !file.isEmpty() && !QFileInfo(file).fileName().contains('.'))
        file += kExportSpecExtension;
    return file;
}

void ExportWizard::SaveSpecClick() {
    const QString file = AskSpecFile(true);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    try {
        // Spec reads every page, not just the one on show.
        SaveExportSpec(Spec(), file.toStdString());
    } catch (const Error& e) {
        // Shown in the error box; the wizard stays open as it was.
        ErrorBox::Show(this, e.what());
    }
}

void ExportWizard::LoadSpecClick() {
    const QString file = AskSpecFile(false);
    if (file.isEmpty()) return;
    try {
        SetSpec(LoadExportSpec(file.toStdString()));
    } catch (const Error& e) {
        ErrorBox::Show(this, e.what());
    }
}

void ExportWizard::accept() {
    const ExportSpec spec = Spec();
    const QString file = FileWithExtension(spec);
    try {
        WriteExportFile(spec.format, m_records, spec.options, file.toStdString());
    } catch (const Error& e) {
        ErrorBox::Show(this, e.what());
        // Returning without QWizard::accept keeps the wizard open, so the user can change the name
        // or options and try Finish again.
        return;
    }
    m_exported = true;
    m_finalFileName = file;
    // The file is opened only after a successful write, and only when the box is ticked.
    if (m_openAfter->isChecked() && m_opener) m_opener(file);
    QWizard::accept();
}

void ExportWizard::SetNextSpecFileName(std::optional<QString> file) {
    g_nextSpecFile = std::move(file);
}

void SetNextExportSpec(std::optional<ExportSpec> spec) { g_nextSpec = std::move(spec); }

std::optional<std::string> RunExport(QWidget* owner, const ResultGrid& grid,
                                     const std::string& dataFolder, const std::string& cfgFolder,
                                     const std::string& exportFolder) {
    const ExportMode mode = AskExportMode(owner);
    std::vector<ExportRecord> records = PrepareExport(grid, mode, dataFolder);
    ExportSpec start;
    // Dates take the system's short date layout; the default name then sits in the export folder
    // and gets the format's extension on writing.
    ApplyExportDateFormats(start.options, SystemShortDateFormat());
    start.fileName = exportFolder + "/KesScout";
    if (g_nextSpec) {
        // The preset replaces the whole starting spec, date options and file name included.
        start = *g_nextSpec;
        g_nextSpec.reset();
        // Not caught here, unlike in accept, so a write failure reaches RunExport's caller.
        WriteExportFile(start.format, records, start.options,
                        FileWithExtension(start).toStdString());
        return ExportFolderOf(FileWithExtension(start).toStdString());
    }
    ExportWizard wizard(std::move(records), start, Q(cfgFolder), owner);
    // Cancel, Esc or the close box give nullopt, as does any close before a successful write.
    if (wizard.exec() != QDialog::Accepted || !wizard.Exported()) return std::nullopt;
    return ExportFolderOf(wizard.FinalFileName().toStdString());
}

}  // namespace ks
