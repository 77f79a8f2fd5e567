/*
 * Lists the export formats with their keys, captions and file extensions, and routes the formats
 * that are written as text to their renderers. Lookup by format and lookup by key both scan the
 * same static list, and both return the first entry that matches. RenderExportText covers only the
 * text formats and returns nullopt for the others, which the caller has to write some other way.
 */
#include "export/export_writer.h"

#include "export/export_file_formats.h"
#include "export/export_markup_formats.h"
#include "export/export_text_formats.h"

namespace ks {

const std::vector<ExportFormatInfo>& ExportFormats() {
    using enum ExportFormat;
    // As a function-local static the list is built once, on the first call, and C++11 makes that
    // initialisation thread-safe.
    static const std::vector<ExportFormatInfo> formats = {
        {Html, "html", "HTML document", "html"},
        {Text, "text", "Text file (delimited)", "txt"},
        {Excel, "xlsx", "Microsoft Excel workbook", "xlsx"},
        {Xml, "xml", "XML document", "xml"},
        {Json, "json", "JSON document", "json"},
        {Sql, "sql", "SQL statements", "sql"},
        {Sqlite, "sqlite", "SQLite database", "sqlite"},
        {Pdf, "pdf", "Adobe Acrobat document (PDF)", "pdf"},
        {Rtf, "rtf", "Rich Text Format (RTF)", "rtf"},
        {Sylk, "sylk", "Symbolic Link (SYLK)", "slk"},
        {Dif, "dif", "Data Interchange Format (DIF)", "dif"},
        {Ldif, "ldif", "LDAP Data Interchange Format (LDIF)", "ldif"},
        {DBase, "dbf", "dBase table", "dbf"},
    };
    return formats;
}

const ExportFormatInfo& FormatInfo(ExportFormat format) {
    for (const ExportFormatInfo& info : ExportFormats())
        if (info.format == format) return info;
    // A format missing from the list falls back to the first entry, HTML, rather than failing.
    return ExportFormats().front();
}

std::optional<ExportFormat> ExportFormatByKey(const std::string& key) {
    for (const ExportFormatInfo& info : ExportFormats())
        if (key == info.key) return info.format;
    return std::nullopt;
}

std::optional<std::string> RenderExportText(ExportFormat format,
                                            const std::vector<ExportRecord>& records,
                                            const ExportOptions& options) {
    switch (format) {
        case ExportFormat::Html:
            return RenderHtml(records, options);
        case ExportFormat::Text:
            return RenderDelimited(records, options);
        case ExportFormat::Xml:
            return RenderXml(records, options);
        case ExportFormat::Json:
            return RenderJson(records, options);
        case ExportFormat::Sql:
            // The SQL inserts take no options, so they are the same for any settings.
            return RenderSqlInserts(records);
        case ExportFormat::Rtf:
            return RenderRtf(records, options);
        case ExportFormat::Sylk:
            return RenderSylk(records, options);
        case ExportFormat::Dif:
            return RenderDif(records, options);
        case ExportFormat::Ldif:
            return RenderLdif(records, options);
        // Excel, Sqlite, Pdf and DBase reach this branch.
        default:
            return std::nullopt;
    }
}

}  // namespace ks
