#pragma once

#include <string>
#include <vector>

#include "scripts/engine_script.h"
#include "scripts/page_signs.h"

namespace ks {

// The readable form of one engine record, kept in the source tree and reviewed like code:
//   # comment
//   Field = value             value trimmed; "quoted" with \" \\ \n \r \t \xHH escapes
//                             when it has outer blanks, starts with a quote or needs escapes
//   Field <<<                 a memo: the lines up to a line ">>>", verbatim
// Booleans are true/false, integers decimal; omitted fields are empty, 0 or false.
// Three more memos are no record fields and are kept apart from the record: BlockedSigns
// and NoResultsSigns hold the engine's page signs, RequestHeaders its header lines, one a
// line. A setting reference ({Setting:ApiKeys/Name}) may stand in a URL piece (AString,
// BString) or a header line.

// Throws CatalogueError "<origin>:<line>: ..." on an unknown or repeated field, a value of
// the wrong form, an unterminated memo or quote, a malformed setting reference or header
// line, or a record without a Name. The page signs go to `signs`, the header lines to
// `requestHeaders`, when they are given.
EngineRecord ParseEngineText(const std::string& text, const std::string& origin,
                             PageSigns* signs = nullptr,
                             std::vector<std::string>* requestHeaders = nullptr);

// The readable form of `record`, listing the fields that are not empty, 0 or false.
// ParseEngineText gives the record back unchanged.
std::string FormatEngineText(const EngineRecord& record);

// The readable form of page signs, to follow their record's; empty when there are none.
std::string FormatPageSigns(const PageSigns& signs);
// The readable form of header lines, to follow their record's; empty when there are none.
std::string FormatRequestHeaders(const std::vector<std::string>& requestHeaders);

}  // namespace ks
