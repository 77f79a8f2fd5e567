#pragma once

#include <string>

#include "tracking/tracking_db.h"

namespace ks {

// What a rescan added.
struct RescanCount {
    int found = 0;
    int notFound = 0;
};

// Fills the history of `site` from the result lists already stored: for every run, term
// and engine the site is listed with, whose pages some other check read, and that has no
// check of the site yet, adds a check: found (rank, page and address of its first result
// within the item's depth) or, when those pages were read to the end (their check was
// found or not-found) and do not show it, not-found. Pages of a check that was not read
// add nothing unless they show the site. No request is sent.
RescanCount RescanSite(TrackingDb& db, const std::string& site);

}  // namespace ks
