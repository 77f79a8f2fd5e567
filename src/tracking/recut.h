#pragma once

#include <ctime>
#include <string>

#include "scripts/catalogue.h"
#include "tracking/tracking_db.h"

namespace ks {

// What a recut did.
struct RecutCount {
    int checks = 0;      // checks whose archived pages were cut again
    int changed = 0;     // checks whose outcome, rank or address changed
    int unreadable = 0;  // checks the current script could not read; they keep their outcome
};

// Cuts the archived pages of the checks of `engine` (every engine when empty) from `since`
// on again with the engine's current script, and rewrites those checks' outcomes and result
// lists; no request is sent. Only checks that read pages or stopped on a changed layout are
// cut again: a blocked, failed, suspended or stopped check stays so. A check the script
// cannot read now, or whose pages no longer reach an answer, keeps its earlier outcome:
// a recut never turns a read check into an unread one.
RecutCount RecutArchive(TrackingDb& db, Catalogue& catalogue, const std::string& engine,
                        std::time_t since);

}  // namespace ks
