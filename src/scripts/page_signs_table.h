#pragma once

#include "scripts/catalogue.h"

namespace ks {

// Creates the side table SE3Signs (Name, Kind, Sign) in the catalogue being written and
// fills it, one row per sign or header line in its order. Kind is kBlockedSigns,
// kNoResultsSigns or kRequestHeaders; a reader that knows only the signs skips the rest.
void WritePageSignsTable(SqliteDb& db, const PageSignsByEngine& signs,
                         const RequestHeadersByEngine& requestHeaders);

}  // namespace ks
