/*
 * Tests printing of a result grid. PrintGrid draws pages onto a QPdfWriter, PrintLayout exposes
 * the scale and widths it computes, and print settings are saved to and loaded from an INI file.
 * PrintedPages prints to an A4 PDF with 10 mm margins and splits pdftotext's text at form feeds
 * into pages, which are checked for title, date, header and page number. The settings test checks
 * that saving keeps other INI sections and that loading fills missing or bad keys from the base
 * settings it is given.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QPdfWriter>
#include <QSettings>

#include "export/print_layout.h"
#include "platform/errors.h"
#include "sample_grid.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::TempDir;

// Ranks run 1 to count, and the page is (i + 9) / 10, so ten results fall on each engine page:
// ranks 1 to 10 on page 1, rank 11 on page 2.
ResultGrid Results(int count, const std::string& site = "kestrel.example") {
    ResultGrid grid;
    for (int i = 1; i <= count; ++i)
        grid.AddResultRow(
            test::SampleRow("3/4/24", i, (i + 9) / 10, site, "bird of prey", "Engine"));
    return grid;
}

// The text of each page of a PDF printed from `grid`.
std::vector<std::string> PrintedPages(const ResultGrid& grid, const std::string& file) {
    {
        // The writer lives in an inner scope, so it is gone before pdftotext reads the file.
        QPdfWriter writer(QString::fromStdString(file));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // The date is fixed, so the printed date line is predictable.
        PrintGrid(grid, PrintSettings{}, writer, QDate(2024, 4, 3));
    }
    const auto result = test::RunProcess("/usr/bin/pdftotext", {"-layout", file, "-"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> pages;
    // In -layout output each page ends with a form feed. Any text after the last feed is not kept
    // as a page.
    size_t from = 0, feed;
    while ((feed = result.out.find('\f', from)) != std::string::npos) {
        pages.push_back(result.out.substr(from, feed - from));
        from = feed + 1;
    }
    return pages;
}

TEST(Print, EveryPageHasTitleDateHeaderRowAndNumber) {
    TempDir dir;
    const std::string date =
        QLocale::system().toString(QDate(2024, 4, 3), QLocale::ShortFormat).toStdString();
    struct Case {
        std::string name;
        ResultGrid grid;
        std::string lastRank;
    };
    // The empty grid must still print a page with the header. Its lastRank is empty, and find
    // matches an empty string at position 0.
    const Case cases[] = {
        {"long.pdf", Results(150), "150"},
        // Far wider than the page: shrunk to its width, still one header row per page.
        {"wide.pdf", Results(90, "kestrel.example/" + std::string(400, 'w')), "90"},
        {"empty.pdf", ResultGrid(), ""},
    };
    for (const Case& c : cases) {
        const auto pages = PrintedPages(c.grid, (dir / c.name).string());
        ASSERT_FALSE(pages.empty()) << c.name;
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::string& page = pages[p];
            // Page numbers read as page/total, for example 2/3 on the second of three pages.
            const std::string number = std::to_string(p + 1) + "/" + std::to_string(pages.size());
            for (const std::string& text :
                 {std::string("Kestrel Scout"), date, std::string("Search Engine"),
                  std::string("Search Term"), std::string("Rank"), number})
                EXPECT_NE(page.find(text), std::string::npos)
                    << c.name << " page " << p + 1 << " lacks " << text << ":\n"
                    << page;
        }
        // The last rank must reach the final page.
        EXPECT_NE(pages.back().find(c.lastRank), std::string::npos) << c.name;
    }
    // 150 rows need at least three A4 pages, also when printed a second time.
    EXPECT_GE(PrintedPages(Results(150), (dir / "again.pdf").string()).size(), 3u);
}

TEST(Print, AWideGridShrinksToThePageWidth) {
    // The writer only supplies the page size here; no PDF is read back.
    QPdfWriter writer(QString("/dev/null"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    const ResultGrid narrow = Results(3);
    const ResultGrid wide = Results(3, std::string(500, 'w'));
    const PrintLayout fits(narrow, PrintSettings{}, writer, QDate(2024, 4, 3));
    const PrintLayout shrunk(wide, PrintSettings{}, writer, QDate(2024, 4, 3));
    // A narrow table keeps scale 1 and fits. A 500-character site forces a scale below 1 that
    // brings the table to the available width, within one unit.
    EXPECT_DOUBLE_EQ(fits.Scale(), 1.0);
    EXPECT_LE(fits.TableWidth(), fits.AvailableWidth());
    EXPECT_LT(shrunk.Scale(), 1.0);
    EXPECT_NEAR(shrunk.TableWidth(), shrunk.AvailableWidth(), 1.0);
    PrintSettings noFit;
    noFit.fitToPageWidth = false;
    // With fitToPageWidth off, the table keeps its natural width, which is wider than the page
    // area. The layout also accepts a null date.
    EXPECT_GT(PrintLayout(wide, noFit, writer, QDate()).TableWidth(), shrunk.AvailableWidth());
}

TEST(Print, SettingsGoToTheirIniSection) {
    TempDir dir;
    const std::string file = (dir / "print.ini").string();
    // An unrelated section written first must survive the save.
    test::WriteFile(file, "[Other]\nKeep=1\n");
    PrintSettings changed;
    changed.title = "My ranks";
    changed.landscape = true;
    changed.leftMargin = 200;
    changed.headerFont.family = "DejaVu Sans";
    changed.footerFont.pixelHeight = 9;
    changed.printDate = false;
    SavePrintSettings(changed, file);
    EXPECT_EQ(LoadPrintSettings(file, PrintSettings{}), changed);
    EXPECT_EQ(
        QSettings(QString::fromStdString(file), QSettings::IniFormat).value("Other/Keep").toInt(),
        1);
    EXPECT_TRUE(QSettings(QString::fromStdString(file), QSettings::IniFormat)
                    .childGroups()
                    .contains(kPrintSettingsSection));

    // Only Title is valid here: LeftMargin=wide is not a number, so it and every missing key keep
    // the values of the base settings passed in.
    test::WriteFile(dir / "partial.ini", "[PRINTSETTINGS]\nTitle=Only this\nLeftMargin=wide\n");
    PrintSettings expected = changed;
    expected.title = "Only this";
    EXPECT_EQ(LoadPrintSettings((dir / "partial.ini").string(), changed), expected);
    EXPECT_THROW(LoadPrintSettings((dir / "absent.ini").string(), changed), Error);

    struct Case {
        std::string chosen;
        bool iniFilter;
        std::string result;
    };
    // PrintSettingsFileName adds .ini only when the INI filter is chosen and the name has no
    // extension of its own. A dot in a folder name does not count, as /home/u.d/print shows.
    for (const Case& c : std::vector<Case>{{"/home/u/print", true, "/home/u/print.ini"},
                                           {"/home/u/print", false, "/home/u/print"},
                                           {"/home/u/print.cfg", true, "/home/u/print.cfg"},
                                           {"/home/u.d/print", true, "/home/u.d/print.ini"}})
        EXPECT_EQ(PrintSettingsFileName(c.chosen, c.iniFilter), c.result) << c.chosen;
}

}  // namespace
}  // namespace ks
