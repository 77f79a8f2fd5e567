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

// The text as XML 1.0 can hold it, valid UTF-8: control characters other than tab, LF
// and CR become blanks; U+FFFE, U+FFFF and bytes that are not UTF-8 become U+FFFD.
std::string XmlCharacters(const std::string& text);

// XmlCharacters escaped for XML and HTML text and attribute values.
std::string XmlEscaped(const std::string& text);

}  // namespace ks
