/*
 * Sends an export down one of three write paths. Formats that render to text are written to the
 * path in one atomic step. The Excel, SQLite and dBase writers each write a temporary file
 * supplied by ReplaceThroughTemporary. The PDF is drawn into memory and then written atomically.
 * Any other format throws.
 */
#include "export/export_file_writer.h"

#include <QBuffer>

#include "export/export_file_formats.h"
#include "platform/errors.h"
#include "platform/durable_write.h"

namespace ks {

void WriteExportFile(ExportFormat format, const std::vector<ExportRecord>& records,
                     const ExportOptions& options, const std::string& path) {
    // RenderExportText gives no text for formats it does not render as text; those go on to the
    // writers in the switch.
    if (const auto text = RenderExportText(format, records, options)) {
        WriteFileAtomically(path, *text);
        return;
    }
    switch (format) {
        case ExportFormat::Excel:
            ReplaceThroughTemporary(path, ".xlsx", [&](const std::string& temporary) {
                WriteXlsx(records, options, temporary);
            });
            break;
        case ExportFormat::Sqlite:
            ReplaceThroughTemporary(path, ".sqlite", [&](const std::string& temporary) {
                WriteSqliteDatabase(records, temporary);
            });
            break;
        case ExportFormat::DBase:
            ReplaceThroughTemporary(
                path, ".dbf", [&](const std::string& temporary) { WriteDbf(records, temporary); });
            break;
        case ExportFormat::Pdf: {
            // QPdfWriter draws onto a device, so the PDF goes to an in-memory buffer whose bytes
            // are written only once drawing has finished.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            WritePdf(records, options, buffer);
            WriteFileAtomically(path, buffer.data().toStdString());
            break;
        }
        default:
            throw Error("Cannot Create " + path);
    }
}

}  // namespace ks
