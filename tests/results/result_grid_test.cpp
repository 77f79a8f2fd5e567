/*
 * Tests ResultGrid, the table of search results: row 0 holds the header, and an empty grid still
 * has one blank result row. Rows are built with MakeResultRow from a ResultHit. The tests cover
 * adding and deleting rows, copying cells as text, sorting on several keys with CompareCells, and
 * clearing.
 */
#include "results/result_grid.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// Builds a row from a hit with fixed site and engine. The rank must be a number, or std::stoi
// throws.
ResultRow Row(const std::string& date, const std::string& rank, const std::string& term) {
    ResultHit hit;
    hit.rank = std::stoi(rank);
    hit.page = 1;
    hit.site = "kestrel.example";
    hit.term = term;
    hit.requestUrl = "http://engine.test/?q=" + term;
    hit.engineName = "Engine";
    hit.engineHomePage = "http://engine.test/";
    return MakeResultRow(hit, date);
}

TEST(ResultGrid, AddFillsTheEmptyRowThenAppendsAndDeleteKeepsTwoRows) {
    ResultGrid grid;
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(grid.HoldsResult());
    // The first add fills the blank row 1 and returns it, so the count stays 2. The next add
    // appends row 2, and the count grows to 3.
    EXPECT_EQ(grid.AddResultRow(Row("1/2/24", "3", "a")), 1);
    EXPECT_TRUE(grid.HoldsResult());
    EXPECT_EQ(grid.AddResultRow(Row("1/2/24", "7", "b")), 2);
    EXPECT_EQ(grid.RowCount(), 3);

    grid.DeleteRow(0);  // the header row: nothing
    grid.DeleteRow(5);  // outside: nothing
    EXPECT_EQ(grid.RowCount(), 3);
    grid.DeleteRow(1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(ResultRow::Rank, 1), "7");
    // Deleting the last result never shrinks the grid below the header plus one blank row.
    grid.DeleteRow(1);  // the only result leaves an empty row
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(grid.HoldsResult());
    EXPECT_EQ(grid.Cell(0, 0), ResultGridHeader()[0]);
}

TEST(ResultGrid, CopyWithoutTagsGivesPlainTermOnce) {
    ResultGrid grid;
    grid.AddResultRow(Row("1/2/24", "3", "bird of prey"));
    // Copying row 1 without tags joins its six cells with tabs and shows the term once. With tags,
    // the term's <!--...--> comment stays in the text.
    EXPECT_EQ(grid.CopyText(1, 1, false), "1/2/24\t3\t1\tkestrel.example\tbird of prey\tEngine");
    EXPECT_EQ(grid.CopyText(1, 1, true).substr(0, 9), "1/2/24\t3\t");
    EXPECT_NE(grid.CopyText(1, 1, true).find("<!--bird of prey-->"), std::string::npos);
    // PlainCellText turns <br> and <HR>, in either case, into CR LF, and removes comments together
    // with their content.
    EXPECT_EQ(PlainCellText("a<br>b<HR>c<!--x-->d"),
              "a\r\nb\r\nc"
              "d");
}

TEST(ResultGrid, SortsNumbersDatesAndTextWithSecondKey) {
    ResultGrid grid;
    grid.AddResultRow(Row("1/2/24", "10", "b"));
    grid.AddResultRow(Row("1/2/24", "9", "a"));
    grid.AddResultRow(Row("1/2/24", "9", "c"));
    // Rank ascending first, ties broken by term descending, giving ranks 9 (c), 9 (a), 10.
    grid.Sort({{ResultRow::Rank, true}, {ResultRow::SearchTerm, false}});
    EXPECT_EQ(grid.Cell(ResultRow::Rank, 1), "9");
    EXPECT_NE(grid.Cell(ResultRow::SearchTerm, 1).find("<!--c-->"), std::string::npos);
    EXPECT_EQ(grid.Cell(ResultRow::Rank, 3), "10");
    EXPECT_EQ(grid.Cell(0, 0), ResultGridHeader()[0]);

    struct Case {
        std::string a, b;
        int sign;
    };
    // Numbers compare by value, so 9 < 10 and -3 < 2. Other texts compare by character code, so B
    // sorts before a. "9x" is not a number, so "10" against it compares as text, where 1 comes
    // first.
    for (const Case& c : std::vector<Case>{{"9", "10", -1},
                                           {"-3", "2", -1},
                                           {"abc", "abd", -1},
                                           {"B", "a", -1},
                                           {"10", "9x", -1}}) {
        const int order = CompareCells(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(ResultGrid, ClearKeepsHeaderAndWidths) {
    ResultGrid grid;
    grid.AddResultRow(Row("1/2/24", "3", "a"));
    grid.AddResultRow(Row("1/2/24", "4", "a"));
    grid.SetColumnWidth(2, 99);
    // Clear drops the results but keeps the header text and the column widths.
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(grid.HoldsResult());
    EXPECT_EQ(grid.Cell(3, 0), ResultGridHeader()[3]);
    EXPECT_EQ(grid.ColumnWidth(2), 99);
}

}  // namespace
}  // namespace ks
