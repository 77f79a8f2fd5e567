#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "export/export_file_formats.h"
#include "export/export_markup_formats.h"
#include "platform/errors.h"

namespace ks {

void WritePdf(const std::vector<ExportRecord>& records, const ExportOptions& options,
              QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setCreator(QString::fromStdString(options.generator));
    writer.setTitle("Kestrel Scout Export");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QTextDocument document;
    document.setHtml(QString::fromUtf8(RenderHtml(records, options)));
    document.print(&writer);
}

}  // namespace ks
