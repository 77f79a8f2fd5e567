#pragma once

#include <QDialog>
#include <optional>

#include "export/export_record.h"

class QRadioButton;

namespace ks {

// "Kestrel Scout Export": asks which form the three link columns take in an export. However
// it is closed (OK, Esc or the close box) the export goes on with the option selected then.
class TKSExportTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TKSExportTypeForm(QWidget* owner);

    ExportMode SelectedMode() const;
    QRadioButton* Option(ExportMode mode) const { return m_options[static_cast<int>(mode)]; }

private:
    QRadioButton* m_options[3];
};

// Shows the dialog modally and returns the selected option. A test may set the next
// answer, which is then returned once without a dialog.
ExportMode AskExportMode(QWidget* owner);
void SetNextExportMode(std::optional<ExportMode> mode);

}  // namespace ks
