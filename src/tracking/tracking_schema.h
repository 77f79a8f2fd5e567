#pragma once

#include "platform/sqlite_db.h"

namespace ks {

// The schema version this build writes, kept in PRAGMA user_version.
inline constexpr int kTrackingSchemaVersion = 3;
// PRAGMA application_id of a tracking database ("KSTR"): a file without it is foreign.
inline constexpr int kTrackingApplicationId = 0x4B535452;

// Brings `db` from the version it has up to `target`, one step at a time, in one
// transaction. A fresh (empty) database starts at version 0.
void MigrateTrackingSchema(SqliteDb& db, int target = kTrackingSchemaVersion);

}  // namespace ks
