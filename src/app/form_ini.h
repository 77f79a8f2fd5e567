#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace ks {

// FORM.INI: the main window's placement, the two input histories and the results grid's
// column widths, kept between runs in the application folder.
class FormIni {
public:
    static constexpr int kHistorySlots = 15;
    static constexpr int kColumns = 6;

    // A missing file reads as empty: every value then falls back to its default.
    explicit FormIni(std::filesystem::path file);

    // Items 1, 2, ... of `section` up to the first missing or empty one.
    QStringList History(const char* section) const;
    // Always 15 slots: the last 15 of a longer list, empty text past the end of a shorter.
    void SetHistory(const char* section, const QStringList& items);

    // Col0 .. Col5; a missing key gives `fallback`.
    QList<int> ColumnWidths(int fallback) const;
    void SetColumnWidths(const QList<int>& widths);

    struct Placement {
        QRect normal;  // the restored rectangle
        bool maximized = false;
    };
    // The stored rectangle, or `design` at the top left when the section is incomplete.
    Placement WindowPlacement(const QRect& design) const;
    void SetWindowPlacement(const Placement& placement);

    // Writes the values set since the last Save into the file as it is on disk now, under
    // its lock (IniFile::Update); every other value stays as the file has it.
    void Save();

private:
    struct Change {
        std::string section;
        std::string name;
        std::string value;
    };
    void Set(const std::string& section, const std::string& name, const std::string& value);

    std::filesystem::path m_file;
    IniFile m_ini;
    std::vector<Change> m_changes;  // in the order they were set
};

// `rect` moved left, and up, by however far it reaches past the right, or bottom, edge of
// `screen`.
QRect ClampToScreen(const QRect& rect, const QRect& screen);

}  // namespace ks
