#include <QPageSize>
#include <QPdfWriter>

#include "export/export_file_formats.h"
#include "export/export_markup_formats.h"
#include "platform/errors.h"
#include "export/export_values.h"
#include "export/print_layout.h"

namespace ks {
namespace {

// The records as printing lays a table out: the titles as the header row, the values as
// the text formats show them, numbers right-aligned.
PrintTable ExportTable(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    PrintTable table;
    std::vector<QString>& titles = table.rows.emplace_back();
    for (const ExportColumn& column : ExportColumns()) {
        titles.push_back(QString::fromUtf8(column.title));
        table.rightAligned.push_back(column.alignment == ExportAlignment::Right);
    }
    for (const ExportRecord& record : records) {
        std::vector<QString>& row = table.rows.emplace_back();
        for (const ExportColumn& column : ExportColumns())
            row.push_back(QString::fromStdString(FormattedValue(record, column, options)));
    }
    return table;
}

}  // namespace

void WritePdf(const std::vector<ExportRecord>& records, const ExportOptions& options,
              QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setCreator(QString::fromStdString(options.generator));
    writer.setTitle("Kestrel Scout Export");
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The layout keeps its own left and right margins inside the page's width.
    writer.setPageMargins(QMarginsF(0, 12.7, 0, 12.7), QPageLayout::Millimeter);
    PrintSettings settings;
    settings.title = "Kestrel Scout Export";
    PrintPages(ExportTable(records, options), settings, writer);
}

}  // namespace ks
