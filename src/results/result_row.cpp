/*
 * Turns a search hit into one results-grid row and gives today's date in two forms. MakeResultRow
 * fills the six cells in column order, building HTML anchors for the site, term and engine. The
 * date strings come from Qt's current date, in the system locale's short form or as ISO text.
 */
#include "results/result_row.h"

#include <QDate>
#include <QLocale>

#include "search/text_ops.h"

namespace ks {

ResultRow MakeResultRow(const ResultHit& hit, const std::string& date) {
    ResultRow row;
    row.cells[ResultRow::Date] = date;
    row.cells[ResultRow::Rank] = std::to_string(hit.rank);
    row.cells[ResultRow::Page] = std::to_string(hit.page);
    const std::string target =
        TextLower(hit.site).find("http://") == std::string::npos ? "http://" + hit.site : hit.site;
    row.cells[ResultRow::Url] = "<a href=\"" + target + "\">" + hit.site + "</a>";
    row.cells[ResultRow::SearchTerm] =
        "<!--" + hit.term + "--><a href=\"" + hit.requestUrl + "\">" + hit.term + "</a>";
    row.cells[ResultRow::SearchEngine] = "<!--" + hit.engineName + "--><a href=\"" +
                                         hit.engineHomePage + "\">" + hit.engineName + "</a>";
    return row;
}

std::string TodayShortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

}  // namespace ks

namespace ks {
// Qt::ISODate gives the same text on every system, unlike the locale form above.
std::string TodayIsoDate() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }
}  // namespace ks
