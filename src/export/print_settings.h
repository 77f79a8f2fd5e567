#pragma once

#include <string>

namespace ks {

// A font as the print settings hold it; heights in screen pixels (96 per inch).
struct PrintFont {
    std::string family = "Arial";
    int pixelHeight = 16;
    bool bold = false;
    bool italic = false;

    bool operator==(const PrintFont&) const = default;
};

// The results grid's print settings as configured at start-up. Lengths are in tenths of a
// millimetre.
struct PrintSettings {
    // borders
    bool borders = true;  // single solid lines around every cell
    // general
    bool centred = true;
    bool repeatHeaderRow = true;
    bool fitToPageWidth = true;
    bool autoSizeColumns = true;
    bool rowBands = false;
    bool graphics = true;  // kept for saved settings; the grid's cells hold no pictures
    std::string jobName;
    // fonts
    PrintFont tableFont;
    PrintFont headerFont{"Arial", 16, true, false};
    PrintFont footerFont{"Arial", 11, false, false};
    // date and time
    bool printDate = true;  // top right, in the system's short date format
    bool printTime = false;
    // title
    std::string title = "Kestrel Scout";  // top left
    // page numbers
    bool printPageNumber = true;  // bottom centre
    std::string pageNumberSeparator = "/";
    // margins and areas
    int leftMargin = 127;
    int rightMargin = 127;
    int headerHeight = 51;
    int footerHeight = 25;
    // spacing
    int columnSpacing = 0;
    int rowSpacing = 0;
    int titleSpacing = 0;
    // orientation
    bool landscape = false;

    bool operator==(const PrintSettings&) const = default;
};

constexpr const char* kPrintSettingsSection = "PRINTSETTINGS";

// Writes the settings to the INI file's section PRINTSETTINGS, keeping its other sections;
// throws Error "Cannot Create <file>" when it cannot be written.
void SavePrintSettings(const PrintSettings& settings, const std::string& file);
// Reads them from that section; keys the file lacks keep the values of `base`. Throws Error
// "Cannot open file <file>" when the file cannot be read.
PrintSettings LoadPrintSettings(const std::string& file, const PrintSettings& base);

// The name a settings file dialog returns, with ".ini" appended when its file part has no
// dot and the INI filter was the one chosen.
std::string PrintSettingsFileName(const std::string& chosen, bool iniFilterChosen);

}  // namespace ks
