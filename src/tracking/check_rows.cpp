// A check row read and written the same way wherever checks are.
#include "tracking/check_rows.h"

namespace ks {

CheckRecord ReadCheckRow(const SqliteStatement& row) {
    CheckRecord check;
    check.id = row.ColumnInteger(0);
    check.run = row.ColumnInteger(1);
    check.time = static_cast<std::time_t>(row.ColumnInteger(2));
    check.term = row.ColumnText(3);
    check.site = row.ColumnText(4);
    check.engine = row.ColumnText(5);
    // A name this build does not know reads as an unread check, never as a rank.
    check.outcome = OutcomeFromName(row.ColumnText(6)).value_or(Outcome::Failed);
    if (check.outcome == Outcome::Found) {
        check.rank = static_cast<int32_t>(row.ColumnInteger(7));
        check.page = static_cast<int32_t>(row.ColumnInteger(8));
        check.url = row.ColumnText(9);
    }
    check.request = row.ColumnText(10);
    check.reason = row.ColumnText(11);
    return check;
}

void BindCheckOutcome(SqliteStatement& statement, int first, const CheckRecord& check) {
    statement.Bind(first, OutcomeName(check.outcome));
    const bool found = check.outcome == Outcome::Found;
    if (found) {
        statement.Bind(first + 1, int64_t{check.rank});
        statement.Bind(first + 2, int64_t{check.page});
    } else {
        statement.BindNull(first + 1);
        statement.BindNull(first + 2);
    }
    BindOptionalText(statement, first + 3, found ? check.url : std::string());
}

void BindOptionalText(SqliteStatement& statement, int index, const std::string& text) {
    if (text.empty()) {
        statement.BindNull(index);
    } else {
        statement.Bind(index, text);
    }
}

}  // namespace ks
