/*
 * Derives the date settings of ExportOptions from a short date format and writes dates with those
 * settings. ApplyExportDateFormats takes the separator and the relative order of the day, month
 * and year letters. FormatExportDate then pads the parts and joins them in that order.
 */
#include "export/export_options.h"

#include <QLocale>
#include <cctype>

#include "search/text_ops.h"

namespace ks {
namespace {

// Position of the first `letter` from 1, 0 when missing.
size_t PositionOf(const std::string& text, char letter) {
    const size_t at = text.find(letter);
    return at == std::string::npos ? 0 : at + 1;
}

// Pads with zeros up to `width` only when `pad` is set; a longer number is kept whole.
std::string Padded(int value, int width, bool pad) {
    std::string text = std::to_string(value);
    if (pad && static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

}  // namespace

void ApplyExportDateFormats(ExportOptions& options, const std::string& shortDateFormat) {
    for (char c : shortDateFormat) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            options.dateSeparator = c;
            break;
        }
    }
    // The number of year letters is never examined, so years are set to four digits whatever the
    // format says.
    options.fourDigitYears = true;
    const std::string lower = TextLower(shortDateFormat);
    // Positions count from 1 and a missing letter is 0, so it sorts first. "dd/MM/yyyy" gives d=1,
    // m=4, y=7 and thus DayMonthYear; "yyyy-MM-dd" gives y=1, m=6, d=9 and thus YearMonthDay.
    const size_t d = PositionOf(lower, 'd'), m = PositionOf(lower, 'm'), y = PositionOf(lower, 'y');
    using enum DateOrder;
    if (d < m && d < y) {
        options.dateOrder = m < y ? DayMonthYear : DayYearMonth;
    } else if (m < y) {
        options.dateOrder = d < y ? MonthDayYear : MonthYearDay;
    } else {
        options.dateOrder = d < m ? YearDayMonth : YearMonthDay;
    }
}

std::string SystemShortDateFormat() {
    return QLocale::system().dateFormat(QLocale::ShortFormat).toStdString();
}

std::string FormatExportDate(const QDate& date, const ExportOptions& options) {
    const bool pad = options.leadingZerosInDates;
    const std::string day = Padded(date.day(), 2, pad);
    const std::string month = Padded(date.month(), 2, pad);
    // The year is always padded, so a two-digit year keeps its zero (2005 gives "05"); only the
    // day and month follow leadingZerosInDates.
    const std::string year =
        options.fourDigitYears ? Padded(date.year(), 4, true) : Padded(date.year() % 100, 2, true);
    const std::string s(1, options.dateSeparator);
    switch (options.dateOrder) {
        case DateOrder::DayMonthYear:
            return day + s + month + s + year;
        case DateOrder::DayYearMonth:
            return day + s + year + s + month;
        case DateOrder::MonthDayYear:
            return month + s + day + s + year;
        case DateOrder::MonthYearDay:
            return month + s + year + s + day;
        case DateOrder::YearDayMonth:
            return year + s + day + s + month;
        case DateOrder::YearMonthDay:
            return year + s + month + s + day;
    }
    // Reached only for a dateOrder value outside the six enumerators.
    return {};
}

}  // namespace ks
