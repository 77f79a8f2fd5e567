// The PDF export, read back with pdftotext.
#include <gtest/gtest.h>

#include <QRectF>
#include <regex>

#include "export_samples.h"
#include "export/export_file_writer.h"
#include "export/export_writer.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::Records;
using test::TempDir;

TEST(ExportFormats, PdfShowsTitlesAndValues) {
    TempDir dir;
    const std::string file = (dir / "out.pdf").string();
    WriteExportFile(ExportFormat::Pdf, Records(), ExportOptions{}, file);
    const auto result = test::RunProcess("/usr/bin/pdftotext", {"-layout", file, "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* text :
         {"Date", "Search Engine", "Search Term", "4/3/2024", "1234", "Bussard ü", "bird, prey"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text << " in\n" << result.out;
}

// Each word of a PDF with its box, in points, as pdftotext sees it; the page's width.
struct PdfWords {
    double pageWidth = 0;
    std::vector<std::pair<std::string, QRectF>> words;
};

PdfWords WordsOf(const std::string& file) {
    const auto result = test::RunProcess("/usr/bin/pdftotext", {"-bbox", file, "-"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    PdfWords pdf;
    const std::regex page(R"re(<page width="([0-9.]+)")re");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::smatch match;
    if (std::regex_search(result.out, match, page)) pdf.pageWidth = std::stod(match[1]);
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        pdf.words.emplace_back(m[5], QRectF(QPointF(std::stod(m[1]), std::stod(m[2])),
                                            QPointF(std::stod(m[3]), std::stod(m[4]))));
    }
    return pdf;
}

// Laid out as printing does: words of a readable size, the table centred on the page and
// shrunk to the width between the margins when wider, never drawn small in a corner.
TEST(ExportFormats, PdfTableIsLaidOutToThePageWidth) {
    TempDir dir;
    std::vector<ExportRecord> wide = Records();
    wide[0].URL = "http://kestrel.example/" + std::string(120, 'w');
    const std::pair<std::string, std::vector<ExportRecord>> cases[] = {{"narrow", Records()},
                                                                       {"wide", wide}};
    for (const auto& [name, records] : cases) {
        const std::string file = (dir / (name + ".pdf")).string();
        WriteExportFile(ExportFormat::Pdf, records, ExportOptions{}, file);
        const PdfWords pdf = WordsOf(file);
        ASSERT_GT(pdf.pageWidth, 500) << name;  // A4: 595 points
        ASSERT_FALSE(pdf.words.empty()) << name;
        QRectF table;
        for (const auto& [text, box] : pdf.words) {
            if (text == "Date" || text == "Term") table = table.united(box);
            if (text == "Rank" || text == "Bussard") {
                EXPECT_GE(box.height(), name == "wide" ? 3 : 6) << name << ": " << text;
            }
        }
        ASSERT_FALSE(table.isEmpty()) << name;
        const double left = table.left(), right = pdf.pageWidth - table.right();
        EXPECT_NEAR(left, right, pdf.pageWidth * 0.1) << name;  // centred
        if (name == "wide") {
            EXPECT_GT(table.width(), pdf.pageWidth * 0.8) << name;
        }
    }
}

}  // namespace
}  // namespace ks
