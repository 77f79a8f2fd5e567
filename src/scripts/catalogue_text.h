#pragma once

#include <string>

#include "scripts/engine_script.h"

namespace ks {

// The readable form of one engine record, kept in the source tree and reviewed like code:
//   # comment
//   Field = value             value trimmed; "quoted" with \" \\ \n \r \t \xHH escapes
//                             when it has outer blanks, starts with a quote or needs escapes
//   Field <<<                 a memo: the lines up to a line ">>>", verbatim
// Booleans are true/false, integers decimal; omitted fields are empty, 0 or false.

// Throws CatalogueError "<origin>:<line>: ..." on an unknown or repeated field, a value of
// the wrong form, an unterminated memo or quote, or a record without a Name.
EngineRecord ParseEngineText(const std::string& text, const std::string& origin);

// The readable form of `record`, listing the fields that are not empty, 0 or false.
// ParseEngineText gives the record back unchanged.
std::string FormatEngineText(const EngineRecord& record);

}  // namespace ks
