#pragma once

#include <string>

#include "export/export_options.h"
#include "export/export_record.h"

namespace ks {

// A field as the text formats show it: the date by the options, numbers in decimal.
std::string FormattedValue(const ExportRecord& record, const ExportColumn& column,
                           const ExportOptions& options);

// A field as machine-read formats hold it: the date as YYYY-MM-DD.
std::string PlainValue(const ExportRecord& record, const ExportColumn& column);

// The text with every byte sequence that is not UTF-8 replaced, for formats that must be.
std::string ValidUtf8(const std::string& text);

// Escaped for XML and HTML text and attribute values; control characters XML cannot hold
// become blanks.
std::string XmlEscaped(const std::string& text);

// A JSON string literal, quotes included.
std::string JsonQuoted(const std::string& text);

}  // namespace ks
