/*
 * Builds the shared sample data the export tests feed to writers: fixed record lists and one
 * option set. Each call returns a new vector or options object, so a test can change its copy
 * freely.
 */
#include "export_samples.h"

#include <string>

namespace ks::test {

std::vector<ExportRecord> Records() {
    return {
        {QDate(2024, 4, 3), 3, 1, "http://kestrel.example", "Engine", "bird, prey"},
        {QDate(2024, 4, 3), 12, 2, "http://engine.test/?q=o'hare&start=10", "Other \"Engine\"",
         "o'hare \"eagle\""},
        {QDate(2023, 12, 31), 1234, 124, "<a href=\"http://x.test\">x</a>", "Ü-Suche", "Bussard ü"},
    };
}

// Year-month-day order, a dash separator and zero padding make 3 April 2024 come out as
// 2024-04-03.
ExportOptions IsoDates() {
    ExportOptions options;
    options.dateOrder = DateOrder::YearMonthDay;
    options.dateSeparator = '-';
    options.leadingZerosInDates = true;
    return options;
}

std::vector<ExportRecord> HostileRecords() {
    using namespace std::string_literals;
    // The record holding a NUL uses a std::string literal through the s suffix, because a plain
    // literal would end at the NUL and lose ":end".
    return {
        {QDate(2024, 4, 3), 1, 1, "=HYPERLINK(\"http://evil.test\",\"x\")",
         "U+FFFF:\uFFFF U+FFFE:\uFFFE", "NUL:\0:end"s},
        {QDate(2024, 4, 3), 2, 1, "+1", "-2", "@SUM(A1)"},
        {QDate(2024, 4, 3), 3, 1, std::string(40000, 'x'), "bad \xFF\xC0 bytes",
         "controls \x01\x1b\x7f"},
        {QDate(2024, 4, 3), 4, 1, "\ttab first", "\u00dc-Suche \U0001F985", ""},
    };
}

}  // namespace ks::test
