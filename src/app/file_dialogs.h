#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ks {

// The results file dialogs: "Kestrel Scout File (*.ks)", default extension "ks", starting
// in `folder`. An empty string when the user cancels.
QString AskResultsFileToOpen(QWidget* owner, const QString& folder);
QString AskResultsFileToSave(QWidget* owner, const QString& folder);

// A test may give the next dialog's answer (an empty string cancels), used once instead of
// showing it.
void SetNextResultsFileName(std::optional<QString> file);

}  // namespace ks
