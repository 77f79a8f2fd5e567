#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "export/print_settings.h"

class QGroupBox;

namespace ks {

// The page setup dialog: groups for borders, general, fonts, date and time, title, page
// numbers, margins (in inches), spacing, orientation and saving settings; no preview. It
// edits a copy of the print settings.
class PageSetupForm : public QDialog {
    Q_OBJECT
public:
    PageSetupForm(const PrintSettings& settings, QWidget* owner);

    PrintSettings Settings() const;
    void SetSettings(const PrintSettings& settings);
    QGroupBox* Group(const QString& title) const;

    void LoadSettingsClick();
    void SaveSettingsClick();

    // A test may give the next file dialog's answer (the name and whether the INI filter was
    // chosen), used once instead of the dialog.
    static void SetNextFileAnswer(std::optional<std::pair<QString, bool>> answer);

private:
    QGroupBox* AddGroup(const QString& title);
    QString AskFile(bool save);

    // Each control reads itself into and from the settings.
    std::vector<std::function<void(PrintSettings&)>> m_readers;
    std::vector<std::function<void(const PrintSettings&)>> m_writers;
    std::vector<QGroupBox*> m_groups;
    PrintSettings m_base;  // carries the settings no control shows
};

// Page Setup: OK keeps the dialog's settings, anything else puts the copy back exactly.
// Returns whether they were confirmed.
bool RunPageSetup(PrintSettings& settings, QWidget* owner);

}  // namespace ks
