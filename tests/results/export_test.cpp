/*
 * Tests how result grid rows become export records, and how export settings are derived and
 * stored. PrepareExport turns a ResultGrid into records for an ExportMode, using an SQLite table
 * file in the folder it is given. The tests check the link fields each mode yields, that a bad
 * cell throws ConversionError without spoiling the next call, and that a second connection holding
 * the table makes it throw. The date tests drive ApplyExportDateFormats and FormatExportDate
 * together, and the spec tests round-trip ExportSpec through files.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QLocale>

#include "export/export_options.h"
#include "export/export_spec.h"
#include "export/export_table.h"
#include "platform/errors.h"
#include "sample_grid.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::SampleRow;
using test::TempDir;

// Writes the date in the system locale's short format, so PrepareExport, which the test expects to
// yield QDate(2024, 4, 3), must parse it whatever locale the machine uses.
std::string ShortDate(int year, int month, int day) {
    return QLocale::system().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
}

// The second row's site is given in mixed case, and the mode cases expect it back unchanged in
// every mode.
ResultGrid TwoResults() {
    ResultGrid grid;
    grid.AddResultRow(
        SampleRow(ShortDate(2024, 4, 3), 3, 1, "kestrel.example", "bird, prey", "Engine"));
    grid.AddResultRow(SampleRow(ShortDate(2024, 4, 4), 12, 2, "HTTP://Kestrel.Example", "falcon",
                                "Other Engine"));
    return grid;
}

TEST(Export, EachModeFillsTheLinkFields) {
    TempDir dir;
    struct Case {
        ExportMode mode;
        std::vector<std::string> first;   // URL, SearchEngine, SearchTerm of row 1
        std::vector<std::string> second;  // of row 2
    };
    // LinkTargets gives the link targets, LinkTexts the visible texts, and Anchors an <a href>
    // element holding both. Row 2's term target keeps &start=10 unescaped inside the anchor.
    const Case cases[] = {
        {ExportMode::LinkTargets,
         {"http://kestrel.example", "http://engine.test/", "http://engine.test/?q=bird,+prey"},
         {"HTTP://Kestrel.Example", "http://other.test/", "http://engine.test/?q=falcon&start=10"}},
        {ExportMode::LinkTexts,
         {"kestrel.example", "Engine", "bird, prey"},
         {"HTTP://Kestrel.Example", "Other Engine", "falcon"}},
        {ExportMode::Anchors,
         {"<a href=\"http://kestrel.example\">kestrel.example</a>",
          "<a href=\"http://engine.test/\">Engine</a>",
          "<a href=\"http://engine.test/?q=bird,+prey\">bird, prey</a>"},
         {"<a href=\"HTTP://Kestrel.Example\">HTTP://Kestrel.Example</a>",
          "<a href=\"http://other.test/\">Other Engine</a>",
          "<a href=\"http://engine.test/?q=falcon&start=10\">falcon</a>"}},
    };
    for (const Case& c : cases) {
        // Each mode builds from a fresh grid and writes into the same folder, so the table file is
        // reused across rounds.
        const auto records = PrepareExport(TwoResults(), c.mode, dir.Path().string() + "/");
        ASSERT_EQ(records.size(), 2u);
        const auto fields = [](const ExportRecord& r) {
            return std::vector<std::string>{r.URL, r.SearchEngine, r.SearchTerm};
        };
        EXPECT_EQ(fields(records[0]), c.first);
        EXPECT_EQ(fields(records[1]), c.second);
        EXPECT_EQ(records[0].xDate, QDate(2024, 4, 3));
        EXPECT_EQ(records[1].Rank, 12);
        EXPECT_EQ(records[1].Page, 2);
    }
    // A text without a link comes back unchanged, even in LinkTargets mode.
    EXPECT_EQ(ExtractByMode("plain", ExportMode::LinkTargets, false), "plain");
}

TEST(Export, ABadCellStopsTheExportAndTheNextOneWorks) {
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    struct Case {
        int column;
        std::string text;
        std::string message;
    };
    // Messages quote the cell text in single quotes, so an empty date still shows ''. A page
    // number too large for an int fails the same way a non-number does.
    const Case cases[] = {
        {ResultRow::Date, "not a date", "'not a date' is not a valid date and time"},
        {ResultRow::Date, "", "'' is not a valid date and time"},
        {ResultRow::Rank, "3x", "'3x' is not a valid integer value"},
        {ResultRow::Page, "99999999999", "'99999999999' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        ResultGrid grid = TwoResults();
        // Row 2 is the second result row, because row 0 of a grid is the header.
        grid.SetCell(c.column, 2, c.text);
        try {
            PrepareExport(grid, ExportMode::LinkTargets, folder);
            ADD_FAILURE() << c.text << " exported";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // After each failure, a full export into the same folder still gives both records, so the
        // failed call left the table usable.
        EXPECT_EQ(PrepareExport(TwoResults(), ExportMode::LinkTexts, folder).size(), 2u);
    }
}

TEST(Export, TheTableIsTakenExclusively) {
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    PrepareExport(TwoResults(), ExportMode::LinkTargets, folder);
    // A second connection opens the same table file and holds a read transaction. While it stays
    // open, PrepareExport must throw Error instead of going on.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder + ExportTable::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT * FROM KSExport;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(PrepareExport(TwoResults(), ExportMode::LinkTargets, folder), Error);
    // Ending the other transaction releases its lock, and the export after it works again.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(PrepareExport(TwoResults(), ExportMode::LinkTargets, folder).size(), 2u);
    // A folder that does not exist also fails with Error.
    EXPECT_THROW(PrepareExport(TwoResults(), ExportMode::LinkTargets, folder + "missing/"), Error);
}

TEST(Export, DateSettingsComeFromTheShortDateFormat) {
    struct Case {
        std::string format;
        char separator;
        DateOrder order;
        std::string written;  // 3 April 2024
    };
    using enum DateOrder;
    // The order comes from where d, M and y stand in the format. For example, "d.yyyy.M" gives '.'
    // and DayYearMonth, so 3 April 2024 becomes 3.2024.4. Even yy yields four digits, because
    // fourDigitYears ends up true. "ddMMyyyy" has no separator character, so the preset '|' stays.
    const Case cases[] = {
        {"dd/MM/yyyy", '/', DayMonthYear, "3/4/2024"},
        {"yyyy-MM-dd", '-', YearMonthDay, "2024-4-3"},
        {"M/d/yy", '/', MonthDayYear, "4/3/2024"},
        {"d.yyyy.M", '.', DayYearMonth, "3.2024.4"},
        {"MM yyyy dd", ' ', MonthYearDay, "4 2024 3"},
        {"yy/dd/MM", '/', YearDayMonth, "2024/3/4"},
        {"ddMMyyyy", '|', DayMonthYear, "3|4|2024"},  // no separator: the old one stays
    };
    for (const Case& c : cases) {
        ExportOptions options;
        // A separator and a two-digit-year setting that the format must override, or in the
        // ddMMyyyy case keep.
        options.dateSeparator = '|';
        options.fourDigitYears = false;
        ApplyExportDateFormats(options, c.format);
        EXPECT_EQ(options.dateSeparator, c.separator) << c.format;
        EXPECT_EQ(options.dateOrder, c.order) << c.format;
        EXPECT_TRUE(options.fourDigitYears);
        EXPECT_EQ(FormatExportDate(QDate(2024, 4, 3), options), c.written) << c.format;
    }
    // With zero padding, two-digit years and the default order and separator, the month comes
    // first: 3 April 2024 becomes 04/03/24.
    ExportOptions padded;
    padded.leadingZerosInDates = true;
    padded.fourDigitYears = false;
    EXPECT_EQ(FormatExportDate(QDate(2024, 4, 3), padded), "04/03/24");
}

TEST(Export, SpecificationsRoundTripInTheConfigurationFolder) {
    TempDir dir;
    ExportSpec spec;
    spec.format = ExportFormat::Excel;
    spec.fileName = "/home/u/KesScout.xlsx";
    spec.options.fieldSeparator = ";";
    spec.options.recordSeparator = "\n";
    spec.options.dateSeparator = '.';
    spec.options.dateOrder = DateOrder::YearMonthDay;
    spec.options.titleLine = false;
    spec.options.trueText = "Yes";
    const std::string file = (dir / "mine.kse").string();
    // Saving and then loading must give an equal spec, including the non-default separators and
    // flags.
    SaveExportSpec(spec, file);
    EXPECT_EQ(LoadExportSpec(file), spec);
    SaveExportSpec(ExportSpec{}, (dir / "another.kse").string());
    test::WriteFile(dir / "notes.txt", "not a specification");
    // ExportSpecFiles lists only the .kse files, another.kse before mine.kse, and skips notes.txt.
    EXPECT_EQ(ExportSpecFiles(dir.Path().string()),
              (std::vector<std::string>{(dir / "another.kse").string(), file}));
    EXPECT_EQ(LoadExportSpec((dir / "another.kse").string()), ExportSpec{});

    // A file with only some keys: the lowercase "sqlite" still selects Sqlite, and the
    // out-of-range DateOrder 77 leaves every option at its default. A missing file throws Error.
    test::WriteFile(dir / "partial.kse", "[ExportSpecification]\nFormat=sqlite\nDateOrder=77\n");
    const ExportSpec partial = LoadExportSpec((dir / "partial.kse").string());
    EXPECT_EQ(partial.format, ExportFormat::Sqlite);
    EXPECT_EQ(partial.options, ExportOptions{});
    EXPECT_THROW(LoadExportSpec((dir / "absent.kse").string()), Error);
}

}  // namespace
}  // namespace ks
