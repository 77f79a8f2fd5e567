/*
 * Writes the sample records in each export format and checks the files with outside readers: a
 * Python script that turns a file into a JSON table, shapelib for dBase, and fragment searches for
 * the line formats. Expected tables come from ExportColumns and PlainValue, so a column change
 * reaches every check. Hostile records check that strict readers open each file and see each cell
 * exactly as the escaping rules predict. A failing write must leave the older file and no
 * temporary behind.
 */
#include <gtest/gtest.h>
#include <shapefil.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "export_samples.h"
#include "export/export_file_writer.h"
#include "platform/errors.h"
#include "platform/text_escapes.h"
#include "platform/durable_write.h"
#include "export/export_values.h"
#include "export/export_writer.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::HostileRecords;
using test::IsoDates;
using test::ReadFile;
using test::Records;
using test::TempDir;

// The first row holds field names or titles when asked for, followed by one row of PlainValue
// cells per sample record, in ExportColumns order.
std::vector<std::vector<std::string>> ExpectedTable(bool titles, bool fieldNames) {
    std::vector<std::vector<std::string>> table;
    if (titles) {
        table.emplace_back();
        for (const ExportColumn& column : ExportColumns())
            table.back().push_back(fieldNames ? column.name : column.title);
    }
    for (const ExportRecord& record : Records()) {
        table.emplace_back();
        for (const ExportColumn& column : ExportColumns())
            table.back().push_back(PlainValue(record, column));
    }
    return table;
}

std::vector<std::vector<std::string>> ReadBack(const std::string& kind, const std::string& file,
                                               const std::string& separator = ",") {
    // The script gets the reader kind, the file and the separator, and must print a JSON array of
    // rows of strings. A cell that is not a JSON string becomes empty text through toString.
    auto result = test::RunProcess(
        "/usr/bin/python3",
        {std::string(KS_SOURCE_DIR) + "/tests/results/read_export.py", kind, file, separator});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::vector<std::string>> table;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).array()) {
        table.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            table.back().push_back(cell.toString().toStdString());
    }
    return table;
}

TEST(ExportFormats, RealReadersSeeTheSameTable) {
    TempDir dir;
    struct Case {
        ExportFormat format;
        std::string reader;
        bool fieldNames;  // the table's field names head the columns, not the titles
    };
    const Case cases[] = {
        {ExportFormat::Text, "text", false},  {ExportFormat::Html, "html", false},
        {ExportFormat::Xml, "xml", true},     {ExportFormat::Json, "json", false},
        {ExportFormat::Sql, "sql", true},     {ExportFormat::Sqlite, "sqlite", true},
        {ExportFormat::Excel, "xlsx", false},
    };
    // The reader splits on an apostrophe, the separator seen in the default text output checked in
    // DelimitedTextFollowsItsOptions. XML, SQL and SQLite head their columns with field names, the
    // other formats with titles.
    for (const Case& c : cases) {
        const std::string file =
            (dir / ("out." + std::string(FormatInfo(c.format).extension))).string();
        WriteExportFile(c.format, Records(), IsoDates(), file);
        EXPECT_EQ(ReadBack(c.reader, file, "'"), ExpectedTable(true, c.fieldNames))
            << FormatInfo(c.format).key;
    }
}

// What a strict reader of each kind must find in a hostile cell.
std::string SeenBy(const std::string& reader, const std::string& cell) {
    // In text, a cell starting with = + - @ or tab gains an apostrophe and is UTF-8 repaired. XML,
    // HTML and xlsx readers see XmlCharacters of the cell. For xlsx, a result longer than 32767 is
    // cut to its first 32764 followed by "[…]".
    if (reader == "text") {
        const bool formula =
            !cell.empty() && std::string("=+-@\t").find(cell[0]) != std::string::npos;
        return (formula ? "'" : "") + ValidUtf8(cell);
    }
    if (reader == "xml" || reader == "html") return XmlCharacters(cell);
    if (reader == "xlsx") {
        const std::string text = XmlCharacters(cell);
        return text.size() > 32767 ? text.substr(0, 32764) + "[\u2026]" : text;
    }
    return ValidUtf8(cell);  // json, sql, sqlite
}

TEST(ExportFormats, HostileCellsGiveFilesThatStrictReadersOpen) {
    TempDir dir;
    const std::vector<ExportRecord> records = HostileRecords();
    const std::pair<ExportFormat, std::string> cases[] = {
        {ExportFormat::Text, "text"},  {ExportFormat::Html, "html"},
        {ExportFormat::Xml, "xml"},    {ExportFormat::Json, "json"},
        {ExportFormat::Sql, "sql"},    {ExportFormat::Sqlite, "sqlite"},
        {ExportFormat::Excel, "xlsx"},
    };
    for (const auto& [format, reader] : cases) {
        const std::string file =
            (dir / ("hostile." + std::string(FormatInfo(format).extension))).string();
        WriteExportFile(format, records, IsoDates(), file);
        const auto table = ReadBack(reader, file, "'");
        // Row 0 is the header, so record r is table row r + 1. Columns 0 to 2 (Date, Rank, Page)
        // are skipped because they hold no hostile text.
        ASSERT_EQ(table.size(), records.size() + 1) << reader;
        for (size_t r = 0; r < records.size(); ++r) {
            const ExportRecord& record = records[r];
            for (size_t c = 3; c < ExportColumns().size(); ++c)
                EXPECT_EQ(table[r + 1][c],
                          SeenBy(reader, TextField(record, ExportColumns()[c].field)))
                    << reader << " row " << r << " column " << c;
        }
    }
}

// A comma separator, LF record ends and no title line give exactly the three sample rows, with the
// date written month first and no CR anywhere in the file.
TEST(ExportFormats, DelimitedTextFollowsItsOptions) {
    TempDir dir;
    ExportOptions options;
    options.fieldSeparator = ",";
    options.recordSeparator = "\n";
    options.titleLine = false;
    const std::string file = (dir / "comma.csv").string();
    WriteExportFile(ExportFormat::Text, Records(), options, file);
    const auto table = ReadBack("text", file, ",");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0][0], "4/3/2024");  // the wizard's default date layout: month first
    EXPECT_EQ(table[1][5], "o'hare \"eagle\"");
    EXPECT_EQ(ReadFile(file).find('\r'), std::string::npos);
    // Default options, by contrast, start with a title line separated by apostrophes.
    EXPECT_EQ(RenderExportText(ExportFormat::Text, Records(), ExportOptions{})->substr(0, 40),
              "Date'Rank'Page'URL'Search Engine'Search ");
}

TEST(ExportFormats, DbaseTableReadsBack) {
    TempDir dir;
    const std::string file = (dir / "out.dbf").string();
    WriteExportFile(ExportFormat::DBase, Records(), ExportOptions{}, file);
    // The dBase table has six fields. The date is stored as YYYYMMDD text and the rank as an
    // integer, and UTF-8 text such as "Ü-Suche" reads back unchanged.
    DBFHandle dbf = DBFOpen(file.c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(DBFGetRecordCount(dbf), 3);
    EXPECT_EQ(DBFGetFieldCount(dbf), 6);
    char name[12];
    DBFGetFieldInfo(dbf, 4, name, nullptr, nullptr);
    EXPECT_STREQ(name, "SearchEng");
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 2, 0), "20231231");
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, 2, 1), 1234);
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 1, 5), "o'hare \"eagle\"");
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 2, 4), "Ü-Suche");
    DBFClose(dbf);

    // Hostile texts: whole characters of valid UTF-8, at most the field's 254 bytes.
    const std::vector<ExportRecord> hostile = HostileRecords();
    WriteExportFile(ExportFormat::DBase, hostile, ExportOptions{}, file);
    dbf = DBFOpen(file.c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFGetRecordCount(dbf), static_cast<int>(hostile.size()));
    // Only the text columns 3 to 5 can carry hostile input. Each must be whole UTF-8 that fits the
    // 254-byte dBase character field.
    for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
        for (int c = 3; c < 6; ++c) {
            const std::string value = DBFReadStringAttribute(dbf, r, c);
            EXPECT_EQ(ValidUtf8(value), value) << r << "," << c;
            EXPECT_LE(value.size(), 254u);
        }
    }
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 5), "NUL: :end");
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 3, 4), "\u00dc-Suche \U0001F985");
    DBFClose(dbf);
}

TEST(ExportFormats, LineFormatsHoldEveryValue) {
    const auto render = [](ExportFormat format) {
        return *RenderExportText(format, Records(), ExportOptions{});
    };
    struct Case {
        ExportFormat format;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {ExportFormat::Sylk,
         {"ID;PKestrel Scout Export\r\n", "C;Y1;X5;K\"Search Engine\"\r\n", "C;Y3;X2;K12\r\n",
          "C;Y4;X1;K\"12/31/2023\"\r\n", "C;Y3;X6;K\"o'hare \"eagle\"\"\r\n", "\r\nE\r\n"}},
        {ExportFormat::Dif,
         {"TABLE\r\n0,1\r\n\"Kestrel Scout Export\"\r\n", "VECTORS\r\n0,6\r\n", "TUPLES\r\n0,4\r\n",
          "BOT\r\n1,0\r\n\"Date\"\r\n", "0,1234\r\nV\r\n", "1,0\r\n\"o'hare \"\"eagle\"\"\"\r\n",
          "-1,0\r\nEOD\r\n"}},
        {ExportFormat::Ldif,
         {"version: 1\n", "dn: cn=Result 3\n", "Rank: 1234\n", "SearchEngine: Other \"Engine\"\n",
          "SearchTerm:: " + QByteArray("Bussard ü").toBase64().toStdString() + "\n",
          "URL:: " + QByteArray("<a href=\"http://x.test\">x</a>").toBase64().toStdString()}},
        {ExportFormat::Rtf,
         {"{\\rtf1\\ansi", "\\b\\fs20 Search Engine\\b0\\cell", "\\fs16 Bussard \\u252?\\cell",
          "\\fs16 12/31/2023\\cell", "\\row\r\n"}},
    };
    for (const Case& c : cases) {
        const std::string text = render(c.format);
        for (const std::string& part : c.parts)
            EXPECT_NE(text.find(part), std::string::npos)
                << FormatInfo(c.format).key << ": " << part;
    }
    const std::string rtf = render(ExportFormat::Rtf);
    // Braces balance and exactly six are opened, so every brace coming from the data must be
    // escaped rather than opening a group.
    EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{') - std::count(rtf.begin(), rtf.end(), '}'), 0);
    EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{'), 6);  // no text brace left unescaped
}

TEST(ExportFormats, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string old = (dir / "old.xlsx").string();
    test::WriteFile(old, "the old export");
    // ReplaceThroughTemporary runs the writer on a temporary and puts it in place only if the
    // writer returns, so a thrown error keeps the old content.
    EXPECT_THROW(
        ReplaceThroughTemporary(old, ".xlsx", [](const std::string&) { throw Error("disk full"); }),
        Error);
    EXPECT_EQ(ReadFile(old), "the old export");
    std::filesystem::create_directories(dir / "taken.xlsx" / "inside");
    // Every format must fail both when the target is a non-empty folder and when its parent folder
    // is missing. Afterwards dir holds only old.xlsx and taken.xlsx, the 2 counted below.
    for (const ExportFormatInfo& info : ExportFormats()) {
        EXPECT_THROW(
            WriteExportFile(info.format, Records(), ExportOptions{}, (dir / "taken.xlsx").string()),
            Error)
            << info.key;
        EXPECT_THROW(WriteExportFile(info.format, Records(), ExportOptions{},
                                     (dir / "missing" / "a").string()),
                     Error)
            << info.key;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.xlsx" / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind
}

}  // namespace
}  // namespace ks
