#pragma once

#include <QList>
#include <QRect>
#include <filesystem>

namespace ks {

// The rank history window's size, place and splitter, kept in FORM.INI beside the main
// window's own placement, in a section of its own.
struct HistoryPlacement {
    QRect normal;
    bool maximized = false;
    QList<int> splitter;  // empty: the window's own split
};

// `design` when the section is missing or incomplete.
HistoryPlacement ReadHistoryPlacement(const std::filesystem::path& formIni, const QRect& design);
// Rewrites only the section's lines; the rest of the file stays as it is on disk.
void WriteHistoryPlacement(const std::filesystem::path& formIni, const HistoryPlacement& placement);

}  // namespace ks
