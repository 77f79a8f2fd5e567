/*
 * Shows a QFileDialog for opening or saving .ks results files, or returns a one-shot name that a
 * test preset to skip it.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>

namespace ks {
namespace {

std::optional<QString> g_nextFileName;

QString AskResultsFile(QWidget* owner, const QString& title, const QString& folder,
                       QFileDialog::AcceptMode mode) {
    // std::exchange returns the preset and empties it in one step, so it answers only one call; a
    // preset empty string acts as a cancel.
    if (g_nextFileName) return *std::exchange(g_nextFileName, std::nullopt);
    QFileDialog dialog(owner, title, folder, "Kestrel Scout File (*.ks)");
    dialog.setAcceptMode(mode);
    // The dialog appends ".ks" to a name typed without a suffix.
    dialog.setDefaultSuffix("ks");
    // Open accepts only existing files; Save takes any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString AskResultsFileToOpen(QWidget* owner, const QString& folder) {
    return AskResultsFile(owner, "Open a Kestrel Scout file", folder, QFileDialog::AcceptOpen);
}

QString AskResultsFileToSave(QWidget* owner, const QString& folder) {
    return AskResultsFile(owner, "Save contents of Kestrel Scout", folder, QFileDialog::AcceptSave);
}

void SetNextResultsFileName(std::optional<QString> file) { g_nextFileName = std::move(file); }

}  // namespace ks
