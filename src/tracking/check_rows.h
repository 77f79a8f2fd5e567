#pragma once

#include <string>

#include "platform/sqlite_db.h"
#include "tracking/tracking_records.h"

namespace ks {

// A check from the first twelve columns of `row`, in the order of the checks table: id,
// run, time, term, site, engine, outcome, rank, page, url, request, reason.
CheckRecord ReadCheckRow(const SqliteStatement& row);

// Binds the check's outcome at `first`, and behind it its rank, page and url: those only
// for a found check, NULL for every other (nothing else is a rank).
void BindCheckOutcome(SqliteStatement& statement, int first, const CheckRecord& check);

// Binds `text`, or NULL when it is empty.
void BindOptionalText(SqliteStatement& statement, int index, const std::string& text);

}  // namespace ks
