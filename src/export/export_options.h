#pragma once

#include <QDate>
#include <string>

namespace ks {

enum class DateOrder {
    DayMonthYear,
    DayYearMonth,
    MonthDayYear,
    MonthYearDay,
    YearDayMonth,
    YearMonthDay
};

// How an export writes its values; the defaults are the wizard's starting settings.
struct ExportOptions {
    bool titleLine = true;
    std::string fieldSeparator = "'";
    std::string recordSeparator = "\r\n";
    char dateSeparator = '/';
    DateOrder dateOrder = DateOrder::MonthDayYear;
    bool fourDigitYears = true;
    bool leadingZerosInDates = false;
    std::string timeSeparator = ":";
    std::string thousandsSeparator = ",";
    std::string decimalSeparator = ".";
    std::string currencySign = "$";
    std::string trueText = "True";
    std::string falseText = "False";
    std::string generator = "Kestrel Scout Export";

    bool operator==(const ExportOptions&) const = default;
};

// Takes the date separator (the first character that is not a letter; unchanged when there
// is none) and the date order from a short date format such as "dd/MM/yyyy". Four-digit
// years stay on.
void ApplyExportDateFormats(ExportOptions& options, const std::string& shortDateFormat);

// The system's short date format.
std::string SystemShortDateFormat();

// A date as the options write it.
std::string FormatExportDate(const QDate& date, const ExportOptions& options);

}  // namespace ks
