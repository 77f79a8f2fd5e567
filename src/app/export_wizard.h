#pragma once

#include <QWizard>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/export_record.h"
#include "export/export_spec.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace ks {

class ResultGrid;

// The export wizard: a format page (HTML preselected), a file page and an options page, with
// buttons that save the choices as a specification in the configuration folder and load one
// back. Finish writes the file; a failure is shown and the wizard stays open.
class ExportWizard : public QWizard {
    Q_OBJECT
public:
    ExportWizard(std::vector<ExportRecord> records, const ExportSpec& start,
                 const QString& specFolder, QWidget* owner);

    ExportSpec Spec() const;
    void SetSpec(const ExportSpec& spec);
    // Set once Finish has written the file.
    bool Exported() const { return m_exported; }
    QString FinalFileName() const { return m_finalFileName; }

    // What opens the exported file; the system's handler for its type unless a test says.
    void SetFileOpener(std::function<void(const QString&)> opener) { m_opener = std::move(opener); }
    QListWidget* FormatList() const { return m_formats; }
    QLineEdit* FileNameEdit() const { return m_fileName; }

    void SaveSpecClick();
    void LoadSpecClick();

    // A test may name the next specification file, used once instead of a file dialog.
    static void SetNextSpecFileName(std::optional<QString> file);

    void accept() override;

private:
    QWizardPage* MakeFormatPage();
    QWizardPage* MakeFilePage();
    QWizardPage* MakeOptionsPage();
    QString AskSpecFile(bool save);

    std::vector<ExportRecord> m_records;
    QString m_specFolder;
    bool m_exported = false;
    QString m_finalFileName;
    std::function<void(const QString&)> m_opener;

    QListWidget* m_formats = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_openAfter = nullptr;
    QCheckBox* m_titleLine = nullptr;
    QCheckBox* m_fourDigitYears = nullptr;
    QCheckBox* m_leadingZeros = nullptr;
    QComboBox* m_recordSeparator = nullptr;
    QComboBox* m_dateOrder = nullptr;
    QLineEdit* m_dateSeparator = nullptr;
    std::vector<std::pair<QLineEdit*, std::string ExportOptions::*>> m_texts;
};

// The whole export from the grid: the export type dialog, the scratch table in
// `dataFolder`, then the wizard starting at `exportFolder`/KesScout with the system's date
// layout. Returns the folder of the exported file, or nullopt when nothing was exported.
// Throws the conversion and database errors of the scratch table.
std::optional<std::string> RunExport(QWidget* owner, const ResultGrid& grid,
                                     const std::string& dataFolder, const std::string& cfgFolder,
                                     const std::string& exportFolder);
// A test may give the wizard's result, written at once without showing it.
void SetNextExportSpec(std::optional<ExportSpec> spec);

}  // namespace ks
