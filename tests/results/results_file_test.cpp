/*
 * Tests the .ks results file. ResultsFileText and SaveResultsFile write a grid as a count line,
 * one cw line per column width, and lines of column,row,text for the cells, each ending in CR LF.
 * LoadResultsFile reads such a file back into an existing grid. Tabs, line breaks and control
 * bytes inside a cell are escaped so each cell stays on one line. A bad count line gives one error
 * and leaves the grid as it was, stray lines are skipped, and progress is reported. A failed save
 * leaves the old file and no extra file behind.
 */
#include "results/results_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <random>

#include "platform/errors.h"
#include "sample_grid.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The golden files hold the exact bytes the saver must write.
const std::string kGolden = std::string(KS_SOURCE_DIR) + "/tests/results/golden/";

// The size checks are ASSERTs, so the row loop never indexes past the smaller grid.
void ExpectSameGrid(const ResultGrid& a, const ResultGrid& b) {
    ASSERT_EQ(a.ColumnCount(), b.ColumnCount());
    ASSERT_EQ(a.RowCount(), b.RowCount());
    EXPECT_EQ(a.ColumnWidths(), b.ColumnWidths());
    for (int r = 0; r < a.RowCount(); ++r) EXPECT_EQ(a.Row(r), b.Row(r)) << "row " << r;
}

// Returns the message of an Error thrown by action, or "(no error)" when nothing is thrown. Other
// exception types pass through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ResultsFile, SavesTheGoldenLayout) {
    TempDir dir;
    struct Case {
        std::string golden;
        ResultGrid grid;
        int cellLines;
    };
    // Lines are the count line, six cw lines and the cell lines: 6 cell lines for the empty grid
    // and 24 for three results, which is four rows of six.
    const Case cases[] = {{"empty_grid.ks", ResultGrid(), 6},
                          {"three_results.ks", test::ThreeResultGrid(), 24}};
    for (const Case& c : cases) {
        const std::string text = ResultsFileText(c.grid);
        EXPECT_EQ(text, ReadFile(kGolden + c.golden)) << c.golden;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 6 + c.cellLines);
        const std::string path = (dir / c.golden).string();
        SaveResultsFile(c.grid, path);
        // SaveResultsFile writes exactly what ResultsFileText returns.
        EXPECT_EQ(ReadFile(path), text);
    }
}

TEST(ResultsFile, ReadsBackCellsWidthsAndCommas) {
    ResultGrid grid;
    LoadResultsFile(grid, kGolden + "three_results.ks");
    ExpectSameGrid(grid, test::ThreeResultGrid());
    // A comma inside a cell survives, because only the first two commas on a line split off the
    // column and the row.
    EXPECT_NE(grid.Cell(4, 1).find("bird, prey"), std::string::npos);

    // Over a grid with more rows: the count line drops the surplus rows.
    ResultGrid longer = test::ThreeResultGrid();
    for (int i = 0; i < 5; ++i)
        longer.AddResultRow(test::SampleRow("1/1/24", i, 1, "x", "y", "Engine"));
    // Loading resizes the grid to the file's row count, which drops the five extra rows.
    LoadResultsFile(longer, kGolden + "three_results.ks");
    ExpectSameGrid(longer, test::ThreeResultGrid());
}

TEST(ResultsFile, LineBreaksStayInTheirCellLine) {
    TempDir dir;
    ResultGrid grid;
    grid.AddResultRow(test::SampleRow("1/1/24", 1, 1, "site", "term", "Engine"));
    grid.SetCell(2, 1, "tab\tand\r\nbreak, BS\b DLE\x10 end");
    grid.SetCell(3, 1, "first, line\r\nsecond line");
    grid.SetCell(4, 1, "lf only\n0,1,injected");
    grid.SetCell(5, 1, "cr only\rrest");
    const std::string path = (dir / "breaks.ks").string();
    SaveResultsFile(grid, path);
    const std::string text = ReadFile(path);
    // Escapes: a tab becomes DLE t, CR LF becomes tab BS, BS becomes DLE b and DLE becomes DLE p.
    // A lone LF becomes BS and a lone CR becomes DLE r. Nothing in a cell can end its line, so
    // "0,1,injected" stays part of cell 4.
    EXPECT_NE(text.find("2,1,tab\x10tand\t\bbreak, BS\x10"
                        "b DLE\x10p end\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("3,1,first, line\t\bsecond line\r\n"), std::string::npos);
    EXPECT_NE(text.find("4,1,lf only\b0,1,injected\r\n"), std::string::npos);
    EXPECT_NE(text.find("5,1,cr only\x10rrest\r\n"), std::string::npos);
    // Two rows of six cells give 12 cell lines, plus the count line and six cw lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 6 + 12);

    // Every text comes back as it was saved, also one holding a tab and a line break.
    ResultGrid loaded;
    LoadResultsFile(loaded, path);
    for (int column = 0; column < grid.ColumnCount(); ++column)
        EXPECT_EQ(loaded.Cell(column, 1), grid.Cell(column, 1)) << column;

    // A file of the old layout: a tab is a tab where no BS says the line was encoded.
    test::WriteFile(path, "6,2\r\n0,1,plain\ttab\r\n1,1,old\t\bbreak\r\n");
    LoadResultsFile(loaded, path);
    EXPECT_EQ(loaded.Cell(0, 1), "plain\ttab");
    EXPECT_EQ(loaded.Cell(1, 1), "old\r\nbreak");
}

TEST(ResultsFile, BadFilesFailAndLeaveTheGridAsItWas) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.ks");
    struct Case {
        std::string name;
        std::string content;  // written unless the name is a folder or absent
        std::string error;
    };
    // Nine bytes, including a NUL, so the length is given explicitly.
    const std::string binary("\x00\xff\xfe\x01,\x02\r\n\x7f", 9);
    // Every bad count line gives the same message followed by the path. This covers a bare "6",
    // zero, negative and overflowing counts, 1000001 rows, 65 columns, and the large grids 64 by
    // 100000 and 7 by 1000000.
    const Case cases[] = {
        {"empty.ks", "", "File contains no data or corrupt file "},
        {"words.ks", "not a results file\r\n0,1,x\r\n", "File contains no data or corrupt file "},
        {"binary.ks", binary, "File contains no data or corrupt file "},
        {"truncated.ks", "6", "File contains no data or corrupt file "},
        {"nocolumns.ks", "0,5\r\n", "File contains no data or corrupt file "},
        {"norows.ks", "6,0\r\n", "File contains no data or corrupt file "},
        {"negative.ks", "-6,2\r\n", "File contains no data or corrupt file "},
        {"huge_rows.ks", "6,1000001\r\n", "File contains no data or corrupt file "},
        {"huge_columns.ks", "65,2\r\n", "File contains no data or corrupt file "},
        {"huge_grid.ks", "64,100000\r\n", "File contains no data or corrupt file "},
        {"huge_cells.ks", "7,1000000\r\n", "File contains no data or corrupt file "},
        {"overflow.ks", "6,99999999999999999999\r\n", "File contains no data or corrupt file "},
        {"absent.ks", "", "Cannot open file "},
        {"folder.ks", "", "Cannot open file "},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        // An absent file and a folder are not written, and both fail with "Cannot open file".
        if (c.name != "absent.ks" && c.name != "folder.ks") WriteFile(path, c.content);
        ResultGrid grid = test::ThreeResultGrid();
        EXPECT_EQ(ErrorOf([&] { LoadResultsFile(grid, path); }), c.error + path) << c.name;
        // After each failure the grid must still equal the three-result grid, so a failing load
        // changes nothing.
        ExpectSameGrid(grid, test::ThreeResultGrid());
    }
}

TEST(ResultsFile, StrayLinesAreIgnored) {
    TempDir dir;
    const std::string path = (dir / "stray.ks").string();
    // Lines skipped here: cw lines with column 9, a negative column, a non-numeric width or no
    // numbers; a line without commas; cells outside the 6 by 3 grid; and non-numeric columns. "cw
    // 2, 77" still sets width 77, and "+2" is read as column 2.
    WriteFile(path, std::string("6,3\r\n"
                                "cw 9,100\r\ncw -1,5\r\ncw 1,abc\r\ncw\r\ncw 2, 77\r\n"
                                "no commas here\r\n7,1,outside\r\n0,5,outside\r\n-1,1,outside\r\n"
                                "x,1,not a number\r\n\x01\x02,1,binary\r\n"
                                "0,1,kept, with, commas\r\n 1 ,2,spaced\r\n+2,2,signed\r\n"
                                "1,1,") +
                        std::string("\xff\xfe\x00"
                                    "bytes\n",
                                    9));
    ResultGrid grid;
    LoadResultsFile(grid, path);
    EXPECT_EQ(grid.RowCount(), 3);
    // Only column 2's width changes; the other columns keep what a new grid has.
    EXPECT_EQ(grid.ColumnWidths(), (std::vector<int>{43, 44, 77, 39, 80, 244}));
    EXPECT_EQ(grid.Cell(0, 1), "kept, with, commas");
    EXPECT_EQ(grid.Cell(2, 2), "signed");
    EXPECT_EQ(grid.Cell(1, 2), "");  // a blank after a number is not a number
    // The last line ends in a bare LF, which is dropped, while the NUL and the high bytes before
    // it are kept: eight bytes.
    EXPECT_EQ(grid.Cell(1, 1), std::string("\xff\xfe\x00"
                                           "bytes",
                                           8));
    // The file writes no row 0 cell, and the header text stays.
    EXPECT_EQ(grid.Cell(0, 0), ResultGridHeader()[0]);
}

// Files mixing sound lines, stray numbers and random bytes: each loads or fails with one of
// the file errors, and a loaded grid stays within the file's counts.
TEST(ResultsFile, RandomFilesLoadOrFailCleanly) {
    TempDir dir;
    const std::string path = (dir / "random.ks").string();
    // A fixed seed makes every run build the same 300 files.
    std::mt19937 random(20261212);
    const std::vector<std::string> pieces = {"6,3",
                                             "cw 1,",
                                             "cw ",
                                             "0,1,",
                                             "5,2,",
                                             "-1,",
                                             ",",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             "\t",
                                             "\b",
                                             "99999999999",
                                             " 2",
                                             "+",
                                             "x",
                                             std::string(1, '\0'),
                                             "\xff"};
    int loaded = 0;
    for (int file = 0; file < 300; ++file) {
        std::string text;
        // Up to 59 items per file, each a piece from the list or, one time in four, a random byte.
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            if (random() % 4 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        test::WriteFile(path, text);
        ResultGrid grid;
        try {
            LoadResultsFile(grid, path);
            ++loaded;
            // A loaded grid never has zero rows, more columns than kMaxResultsFileColumns, or a
            // width list of another length.
            EXPECT_GE(grid.RowCount(), 1);
            EXPECT_LE(grid.ColumnCount(), kMaxResultsFileColumns);
            EXPECT_EQ(static_cast<int>(grid.ColumnWidths().size()), grid.ColumnCount());
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "File contains no data or corrupt file " + path);
        }
    }
    // At least one random file must load, so the test checks loading as well as rejection.
    EXPECT_GT(loaded, 0);
}

TEST(ResultsFile, EmptyFirstLineKeepsTheCounts) {
    TempDir dir;
    const std::string path = (dir / "nocount.ks").string();
    // The first line is empty, so there are no counts to apply: the grid keeps its four rows,
    // while the cw and cell lines still apply.
    WriteFile(path, "\r\ncw 2,99\r\n0,3,replaced\r\n");
    ResultGrid grid = test::ThreeResultGrid();
    LoadResultsFile(grid, path);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColumnWidth(2), 99);
    EXPECT_EQ(grid.Cell(0, 3), "replaced");
    EXPECT_EQ(grid.Cell(1, 3), "7");  // cells the file leaves out keep their text
}

TEST(ResultsFile, ProgressComesEveryFewThousandLines) {
    ResultGrid big;
    for (int i = 0; i < 2000; ++i)
        big.AddResultRow(test::SampleRow("1/1/24", i + 1, 1, "site", "term", "Engine"));
    TempDir dir;
    const std::string path = (dir / "big.ks").string();
    SaveResultsFile(big, path);
    std::vector<int64_t> calls;
    ResultGrid loaded;
    LoadResultsFile(loaded, path, [&](int64_t lines) { calls.push_back(lines); });
    ExpectSameGrid(loaded, big);
    // Count line, six width lines, and six cells for each of 2001 rows (the header plus 2000
    // results).
    const int64_t lines = 1 + 6 + 6 * 2001;
    ASSERT_FALSE(calls.empty());
    // At most one progress call per thousand lines, with counts rising and never above the total.
    EXPECT_LE(calls.size(), static_cast<size_t>(lines / 1000));
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    EXPECT_LE(calls.back(), lines);
}

TEST(ResultsFile, FailedSaveLeavesTheOldFile) {
    TempDir dir;
    // A folder where the file should go.
    std::filesystem::create_directories(dir / "taken.ks" / "inside");
    const std::string taken = (dir / "taken.ks").string();
    EXPECT_NE(ErrorOf([&] { SaveResultsFile(test::ThreeResultGrid(), taken); }), "(no error)");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.ks" / "inside"));

    // A missing folder: the file cannot be created.
    const std::string nowhere = (dir / "missing" / "a.ks").string();
    // The message is exactly "Cannot Create " followed by the path, with a capital C.
    EXPECT_EQ(ErrorOf([&] { SaveResultsFile(ResultGrid(), nowhere); }), "Cannot Create " + nowhere);

    // A write that fails half-way (the file size limit): the old file stays whole.
    const std::string old = (dir / "old.ks").string();
    SaveResultsFile(ResultGrid(), old);
    const std::string before = ReadFile(old);
    ResultGrid big;
    for (int i = 0; i < 500; ++i)
        big.AddResultRow(test::SampleRow("1/1/24", i + 1, 1, "site", "term", "Engine"));
    // The file size limit drops to 4096 bytes for this save only. SIGXFSZ is ignored, so the
    // oversized write fails with an error instead of ending the test process. Both settings are
    // restored afterwards.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = ErrorOf([&] { SaveResultsFile(big, old); });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_NE(error, "(no error)");
    EXPECT_EQ(ReadFile(old), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind: old.ks and taken.ks
}

TEST(ResultsFile, ExportFolderIsTheFolderPart) {
    struct Case {
        std::string file, folder;
    };
    // ExportFolderOf keeps what comes before the last slash. A root file gives "/", and a name
    // without a slash gives an empty folder.
    for (const Case& c : std::vector<Case>{{"/home/u/results/a.ks", "/home/u/results"},
                                           {"/a.ks", "/"},
                                           {"a.ks", ""},
                                           {"", ""},
                                           {"/home/u/", "/home/u"}})
        EXPECT_EQ(ExportFolderOf(c.file), c.folder) << c.file;
}

}  // namespace
}  // namespace ks
