/*
 * Reads and writes the RankHistory section of FORM.INI, loading the whole file each time and
 * saving it back so other sections are kept. Reading the four edges is all or nothing; the
 * maximized flag and the splitter sizes are read only after all four are found.
 */
#include "app/history_placement.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/value_text.h"

namespace ks {
namespace {

constexpr const char* kSection = "RankHistory";
constexpr const char* kEdges[] = {"Left", "Top", "Width", "Height"};

std::optional<int> Number(const IniFile& ini, const char* name) {
    const auto value = ini.Value(kSection, name);
    if (!value) return std::nullopt;
    try {
        return TextToInteger(*value);
    } catch (const ConversionError&) {
        return std::nullopt;  // a hand-edited value that is no number counts as missing
    }
}

}  // namespace

HistoryPlacement ReadHistoryPlacement(const std::filesystem::path& formIni, const QRect& design) {
    const IniFile ini = IniFile::Load(formIni);
    HistoryPlacement placement{design, false, {}};
    int edges[4];
    for (int i = 0; i < 4; ++i) {
        const auto value = Number(ini, kEdges[i]);
        // One missing edge gives the design rectangle, unmaximized, with the window's own split.
        if (!value) return placement;
        edges[i] = *value;
    }
    // A zero or negative width or height keeps design, but the flag and splitter are still read.
    if (edges[2] > 0 && edges[3] > 0)
        placement.normal = QRect(edges[0], edges[1], edges[2], edges[3]);
    placement.maximized = Number(ini, "Maximized").value_or(0) == 1;
    for (const char* pane : {"Table", "Chart"}) {
        const auto size = Number(ini, pane);
        // Both pane sizes or neither: a missing or negative one empties the list.
        if (!size || *size < 0) {
            placement.splitter.clear();
            break;
        }
        placement.splitter.append(*size);
    }
    return placement;
}

void WriteHistoryPlacement(const std::filesystem::path& formIni,
                           const HistoryPlacement& placement) {
    IniFile ini = IniFile::Load(formIni);
    const QRect& r = placement.normal;
    const int values[4] = {r.left(), r.top(), r.width(), r.height()};
    for (int i = 0; i < 4; ++i) ini.SetValue(kSection, kEdges[i], IntegerToText(values[i]));
    ini.SetValue(kSection, "Maximized", placement.maximized ? "1" : "0");
    // Sizes are written only when there are exactly two; otherwise the stored ones stay.
    if (placement.splitter.size() == 2) {
        ini.SetValue(kSection, "Table", IntegerToText(placement.splitter[0]));
        ini.SetValue(kSection, "Chart", IntegerToText(placement.splitter[1]));
    }
    ini.Save(formIni);
}

}  // namespace ks
