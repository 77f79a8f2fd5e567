/*
 * Stores a PrintSettings in one section of an INI file through QSettings and reads it back over a
 * base copy, with ForEachSetting giving both directions the same key for each field. Saving clears
 * the section before writing every key, so keys no longer listed do not linger. Loading overwrites
 * only fields whose keys are present and parse. PrintSettingsFileName is separate: it settles the
 * name a file dialog returned.
 */
#include "export/print_settings.h"

#include <QFileInfo>
#include <QSettings>

#include "platform/errors.h"

namespace ks {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Every setting under its key, one list for both directions.
template <typename Settings, typename Visit>
void ForEachSetting(Settings& s, Visit&& visit) {
    visit("Borders", s.borders);
    visit("Centered", s.centred);
    visit("RepeatFixedRows", s.repeatHeaderRow);
    visit("FitToPage", s.fitToPageWidth);
    visit("AutoSize", s.autoSizeColumns);
    visit("RowBands", s.rowBands);
    visit("PrintGraphics", s.graphics);
    visit("JobName", s.jobName);
    // Each font expands to four keys under its prefix, such as "HeaderFontBold". The key text is
    // built anew for each call, so visit must not keep the const char* past the call.
    for (auto [prefix, font] :
         {std::pair{"Table", &s.tableFont}, std::pair{"Header", &s.headerFont},
          std::pair{"Footer", &s.footerFont}}) {
        const std::string p = prefix;
        visit((p + "FontName").c_str(), font->family);
        visit((p + "FontHeight").c_str(), font->pixelHeight);
        visit((p + "FontBold").c_str(), font->bold);
        visit((p + "FontItalic").c_str(), font->italic);
    }
    visit("PrintDate", s.printDate);
    visit("PrintTime", s.printTime);
    visit("Title", s.title);
    visit("PrintPageNumber", s.printPageNumber);
    visit("PageNumberSeparator", s.pageNumberSeparator);
    visit("LeftMargin", s.leftMargin);
    visit("RightMargin", s.rightMargin);
    visit("HeaderSize", s.headerHeight);
    visit("FooterSize", s.footerHeight);
    visit("ColumnSpacing", s.columnSpacing);
    visit("RowSpacing", s.rowSpacing);
    visit("TitleSpacing", s.titleSpacing);
    visit("Landscape", s.landscape);
}

}  // namespace

void SavePrintSettings(const PrintSettings& settings, const std::string& file) {
    QSettings ini(Q(file), QSettings::IniFormat);
    ini.beginGroup(kPrintSettingsSection);
    // An empty key removes every key in the current group, so the section holds only what follows;
    // other sections stay.
    ini.remove("");
    ForEachSetting(settings, [&](const char* key, const auto& value) {
        // std::string is not a QVariant type, so it goes through QString; bool and int values go
        // in directly.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            ini.setValue(key, Q(value));
        } else {
            ini.setValue(key, value);
        }
    });
    ini.endGroup();
    ini.sync();
    // sync() flushes to the file, and status() then reports whether that write failed.
    if (ini.status() != QSettings::NoError) throw Error("Cannot Create " + file);
}

PrintSettings LoadPrintSettings(const std::string& file, const PrintSettings& base) {
    if (!QFileInfo(Q(file)).isFile()) throw Error("Cannot open file " + file);
    QSettings ini(Q(file), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) throw Error("Cannot open file " + file);
    PrintSettings settings = base;
    ini.beginGroup(kPrintSettingsSection);
    ForEachSetting(settings, [&](const char* key, auto& value) {
        if (!ini.contains(key)) return;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            value = ini.value(key).toString().toStdString();
        } else if constexpr (std::is_same_v<T, bool>) {
            value = ini.value(key).toBool();
        } else {
            // A text that is not a number leaves the base value, so LeftMargin=wide keeps
            // base.leftMargin.
            bool ok = false;
            const int number = ini.value(key).toInt(&ok);
            if (ok) value = number;
        }
    });
    return settings;
}

std::string PrintSettingsFileName(const std::string& chosen, bool iniFilterChosen) {
    const size_t slash = chosen.rfind('/');
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    // "/home/u/print" with the INI filter gives "/home/u/print.ini", while "/home/u/print.cfg" or
    // a name ending in "/" stay as chosen. Only the part after the last '/' is checked for a dot,
    // so a dot in a folder name does not count.
    if (!iniFilterChosen || name.empty() || name.find('.') != std::string::npos) return chosen;
    return chosen + ".ini";
}

}  // namespace ks
