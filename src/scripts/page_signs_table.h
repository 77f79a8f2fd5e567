#pragma once

#include "scripts/catalogue.h"

namespace ks {

// Creates the side table SE3Signs (Name, Kind, Sign) in the catalogue being written and
// fills it, one row per sign in its order. Kind is kBlockedSigns or kNoResultsSigns.
void WritePageSignsTable(SqliteDb& db, const PageSignsByEngine& signs);

}  // namespace ks
