/*
 * Saves export specifications as INI files through QSettings and loads them back, all keys under
 * one group. It also lists the specification files in a folder. The format, file name, date and
 * flag settings are handled one by one. The string options share ForEachOption, so saving and
 * loading use the same keys. Loading starts from a default ExportSpec and overrides only what the
 * file holds; the format, date separator and order are taken only when valid.
 */
#include "export/export_spec.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/errors.h"

namespace ks {
namespace {

constexpr const char* kGroup = "ExportSpecification";

// The options as keys and their text, one list for both directions.
template <typename Options, typename Visit>
void ForEachOption(Options& o, Visit&& visit) {
    // Templated on the options type so one key list serves both const options when saving and
    // mutable options when loading.
    visit("FieldSeparator", o.fieldSeparator);
    visit("RecordSeparator", o.recordSeparator);
    visit("TimeSeparator", o.timeSeparator);
    visit("ThousandsSeparator", o.thousandsSeparator);
    visit("DecimalSeparator", o.decimalSeparator);
    visit("CurrencySign", o.currencySign);
    visit("TrueText", o.trueText);
    visit("FalseText", o.falseText);
    visit("Generator", o.generator);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void SaveExportSpec(const ExportSpec& spec, const std::string& file) {
    QSettings ini(Q(file), QSettings::IniFormat);
    // Clearing drops keys left from an earlier file, so the file holds only this specification.
    ini.clear();
    ini.beginGroup(kGroup);
    ini.setValue("Format", FormatInfo(spec.format).key);
    ini.setValue("FileName", Q(spec.fileName));
    const ExportOptions& o = spec.options;
    ini.setValue("TitleLine", o.titleLine);
    ini.setValue("DateSeparator", QString(QChar(o.dateSeparator)));
    // Stored as the enumerator's index, so the order of DateOrder's members fixes what saved files
    // mean.
    ini.setValue("DateOrder", static_cast<int>(o.dateOrder));
    ini.setValue("FourDigitYears", o.fourDigitYears);
    ini.setValue("LeadingZerosInDates", o.leadingZerosInDates);
    ForEachOption(o,
                  [&](const char* key, const std::string& value) { ini.setValue(key, Q(value)); });
    ini.endGroup();
    // sync writes the file now, so a write failure shows in status() before the function returns.
    ini.sync();
    if (ini.status() != QSettings::NoError) throw Error("Cannot Create " + file);
}

ExportSpec LoadExportSpec(const std::string& file) {
    // QSettings reads a missing file as empty settings, so the file is checked to exist before
    // reading.
    if (!QFileInfo(Q(file)).isFile()) throw Error("Cannot open file " + file);
    QSettings ini(Q(file), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) throw Error("Cannot open file " + file);
    ExportSpec spec;
    ini.beginGroup(kGroup);
    // An unknown or missing format key keeps the default format.
    spec.format =
        ExportFormatByKey(ini.value("Format").toString().toStdString()).value_or(spec.format);
    spec.fileName = ini.value("FileName").toString().toStdString();
    ExportOptions& o = spec.options;
    o.titleLine = ini.value("TitleLine", o.titleLine).toBool();
    const QString separator = ini.value("DateSeparator").toString();
    // Only a single ASCII character is accepted; anything else keeps the default separator.
    if (separator.size() == 1 && separator[0].unicode() < 0x80)
        o.dateSeparator = separator[0].toLatin1();
    const int order = ini.value("DateOrder", static_cast<int>(o.dateOrder)).toInt();
    // The value must lie in DateOrder's range, 0 to 5; anything else keeps the default order.
    if (order >= 0 && order <= static_cast<int>(DateOrder::YearMonthDay))
        o.dateOrder = static_cast<DateOrder>(order);
    o.fourDigitYears = ini.value("FourDigitYears", o.fourDigitYears).toBool();
    o.leadingZerosInDates = ini.value("LeadingZerosInDates", o.leadingZerosInDates).toBool();
    ForEachOption(o, [&](const char* key, std::string& value) {
        value = ini.value(key, Q(value)).toString().toStdString();
    });
    return spec;
}

std::vector<std::string> ExportSpecFiles(const std::string& folder) {
    std::vector<std::string> files;
    const QDir dir(Q(folder));
    // Only regular files whose names end in the extension are listed, sorted by name and returned
    // as paths inside `folder`.
    for (const QString& name :
         dir.entryList({QString("*") + kExportSpecExtension}, QDir::Files, QDir::Name))
        files.push_back(dir.filePath(name).toStdString());
    return files;
}

}  // namespace ks
