/*
 * Reads and writes the main window's settings in an INI file: history lists, grid column widths
 * and window placement. Every setter goes through Set, which updates the in-memory copy and also
 * logs the change. Save replays only the logged changes onto the file as it is now, through
 * IniFile::Update, and keeps the result as the new in-memory copy. Getters read the in-memory copy
 * and fall back to the caller's defaults when a value is missing or not a number.
 */
#include "app/form_ini.h"

#include "platform/errors.h"
#include "platform/value_text.h"

namespace ks {
namespace {

constexpr const char* kGridSection = "ZephrURLGrid";
constexpr const char* kPlacementSection = "KSForm";

// Key("Item", 3) gives "Item3".
std::string Key(const char* prefix, int number) { return prefix + std::to_string(number); }

}  // namespace

FormIni::FormIni(std::filesystem::path file)
    : m_file(std::move(file)), m_ini(IniFile::Load(m_file)) {}

QStringList FormIni::History(const char* section) const {
    QStringList items;
    // Reads Item1, Item2 and so on, stopping at the first missing or empty value, so a gap ends
    // the list.
    for (int slot = 1;; ++slot) {
        const auto value = m_ini.Value(section, Key("Item", slot));
        if (!value || value->empty()) break;
        items.append(QString::fromStdString(*value));
    }
    return items;
}

void FormIni::SetHistory(const char* section, const QStringList& items) {
    // Keeps the newest kHistorySlots items: with two items more than there are slots, first is 2
    // and items 2 onward fill Item1 upward. Unused slots get empty strings, which History reads as
    // the end of the list.
    const qsizetype first = std::max<qsizetype>(0, items.size() - kHistorySlots);
    for (int slot = 1; slot <= kHistorySlots; ++slot) {
        const qsizetype index = first + slot - 1;
        Set(section, Key("Item", slot),
            index < items.size() ? items[index].toStdString() : std::string());
    }
}

QList<int> FormIni::ColumnWidths(int fallback) const {
    QList<int> widths;
    for (int column = 0; column < kColumns; ++column) {
        const auto value = m_ini.Value(kGridSection, Key("Col", column));
        int width = fallback;
        if (value) {
            try {
                width = TextToInteger(*value);
            } catch (const ConversionError&) {
                // A hand-edited width that is no number counts as missing.
            }
        }
        widths.append(width);
    }
    return widths;
}

// Writes only as many columns as it is given, while ColumnWidths always reads kColumns of them.
void FormIni::SetColumnWidths(const QList<int>& widths) {
    for (int column = 0; column < widths.size(); ++column)
        Set(kGridSection, Key("Col", column), IntegerToText(widths[column]));
}

FormIni::Placement FormIni::WindowPlacement(const QRect& design) const {
    Placement placement{design, false};
    int edges[4];
    const char* names[4] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        const auto value = m_ini.Value(kPlacementSection, names[i]);
        try {
            // A missing or non-numeric edge returns the design rectangle, not maximized, without
            // reading Maximized.
            if (!value) return placement;
            edges[i] = TextToInteger(*value);
        } catch (const ConversionError&) {
            return placement;
        }
    }
    if (edges[2] > edges[0] && edges[3] > edges[1])
        placement.normal = QRect(QPoint(edges[0], edges[1]), QPoint(edges[2] - 1, edges[3] - 1));
    // Only the exact text "1" counts as maximized.
    placement.maximized = m_ini.Value(kPlacementSection, "Maximized").value_or("") == "1";
    return placement;
}

void FormIni::SetWindowPlacement(const Placement& placement) {
    const QRect& r = placement.normal;
    Set(kPlacementSection, "Left", IntegerToText(r.left()));
    Set(kPlacementSection, "Top", IntegerToText(r.top()));
    // Right and bottom are the first pixel past the window, as the file always held them.
    Set(kPlacementSection, "Right", IntegerToText(r.left() + r.width()));
    Set(kPlacementSection, "Bottom", IntegerToText(r.top() + r.height()));
    Set(kPlacementSection, "Maximized", placement.maximized ? "1" : "0");
}

void FormIni::Set(const std::string& section, const std::string& name, const std::string& value) {
    m_ini.SetValue(section, name, value);
    // Repeated sets of one key are all logged and replayed in order, so the last one wins.
    m_changes.push_back({section, name, value});
}

void FormIni::Save() {
    // Only the values set here go into the file as it is now; a hand edit of another value
    // made while the window was open survives.
    m_ini = IniFile::Update(m_file, [&](IniFile& ini) {
        for (const Change& change : m_changes)
            ini.SetValue(change.section, change.name, change.value);
    });
    // Cleared only after Update returns; if it throws, the logged changes stay for the next Save.
    m_changes.clear();
}

QRect ClampToScreen(const QRect& rect, const QRect& screen) {
    QRect moved = rect;
    // Moves the rect left or up only when its right or bottom edge is past the screen; its size
    // never changes.
    if (moved.right() > screen.right()) moved.moveRight(screen.right());
    if (moved.bottom() > screen.bottom()) moved.moveBottom(screen.bottom());
    return moved;
}

}  // namespace ks
