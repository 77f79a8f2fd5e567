/*
 * Tests the page setup dialog and the print preview with GoogleTest. Modal dialogs are driven from
 * a QTimer::singleShot(0) queued before the blocking call, which fires once the dialog's own event
 * loop is running. Static SetNext...Answer calls give the file and printer setup prompts their
 * answers, so no prompt waits for a user. Printing goes to PDF files whose page sizes pdfinfo
 * reports, so orientation is checked from the output itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/page_setup_form.h"
#include "app/print_preview_form.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::TempDir;

// Builds count rows of one hit; the second field rises every ten rows, (i+9)/10 giving 1 for rows
// 1 to 10 and 2 for 11 to 20.
ResultGrid Results(int count) {
    ResultGrid grid;
    for (int i = 1; i <= count; ++i) {
        ResultHit hit{i,        (i + 9) / 10,    "kestrel.example", "bird", "http://e.test/?q=bird",
                      "Engine", "http://e.test/"};
        grid.AddResultRow(MakeResultRow(hit, "3/4/24"));
    }
    return grid;
}

TEST(PageSetup, CancelRestoresExactlyAndOkKeeps) {
    TempDir dir;
    {
        PageSetupForm form(PrintSettings{}, nullptr);
        for (const char* title :
             {"Borders", "General", "Fonts", "Date and time", "Title", "Page numbers", "Margins",
              "Spacing", "Orientation", "Saving settings"})
            EXPECT_NE(form.Group(title), nullptr) << title;
        EXPECT_EQ(form.Settings(), PrintSettings{});  // inches and back lose nothing
        QStringList buttons;
        for (auto* b : form.Group("Saving settings")->findChildren<QPushButton*>())
            buttons << b->text();
        EXPECT_EQ(buttons, (QStringList{"&Load settings", "&Save settings"}));
    }
    PrintSettings saved;
    saved.title = "Loaded title";
    saved.leftMargin = 300;
    SavePrintSettings(saved, (dir / "print.ini").string());

    // Changes made inside the dialog, a file loaded included, then Cancel: nothing stays.
    for (const bool confirm : {false, true}) {
        PrintSettings settings;
        settings.jobName = "kept job";
        const PrintSettings before = settings;
        // Queued before RunPageSetup blocks, so it runs inside the dialog's loop; a failing
        // ASSERT_NE here leaves only the lambda.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<PageSetupForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            PageSetupForm::SetNextFileAnswer(
                std::pair{QString::fromStdString((dir / "print.ini").string()), true});
            // Loading takes the file's values into the dialog; OK keeps them, with the right
            // margin set below.
            form->LoadSettingsClick();
            // The second spin box is the right margin; 1.0 there is stored as 254, so 254 units
            // make an inch.
            form->Group("Margins")->findChildren<QDoubleSpinBox*>()[1]->setValue(1.0);  // right
            confirm ? form->accept() : form->reject();
        });
        EXPECT_EQ(RunPageSetup(settings, nullptr), confirm);
        if (confirm) {
            PrintSettings expected = saved;  // the file's job name (empty) included
            expected.rightMargin = 254;
            EXPECT_EQ(settings, expected);
        } else {
            // Cancel puts back even what the file load changed.
            EXPECT_EQ(settings, before);
        }
    }

    // A name without a dot gets ".ini" under the INI filter; the section is PRINTSETTINGS.
    PageSetupForm form(saved, nullptr);
    PageSetupForm::SetNextFileAnswer(
        std::pair{QString::fromStdString((dir / "mine").string()), true});
    form.SaveSettingsClick();
    // Reading through QSettings under PRINTSETTINGS proves both the added extension and the
    // section name.
    QSettings ini(QString::fromStdString((dir / "mine.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(ini.value("PRINTSETTINGS/Title").toString(), "Loaded title");
}

TEST(PrintPreview, PagesButtonsAndPrinterSetup) {
    TempDir dir;
    const ResultGrid grid = Results(150);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (dir / "printed.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    PrintPreviewForm preview(grid, PrintSettings{}, printer, nullptr);
    EXPECT_EQ(preview.windowTitle(), "Preview");
    // The preview opens at the screen's top left with the screen's size.
    EXPECT_EQ(preview.geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(preview.geometry().size(), preview.screen()->size());
    // 150 rows must fill at least three pages so that a middle page exists.
    ASSERT_GE(preview.PageCount(), 3);
    EXPECT_EQ(preview.Page(), 0);
    EXPECT_FALSE(preview.PreviousButton()->isEnabled());
    EXPECT_TRUE(preview.NextButton()->isEnabled());
    preview.NextButton()->click();
    EXPECT_EQ(preview.Page(), 1);
    EXPECT_TRUE(preview.PreviousButton()->isEnabled());
    while (preview.NextButton()->isEnabled()) preview.NextButton()->click();
    EXPECT_EQ(preview.Page(), preview.PageCount() - 1);
    preview.PreviousButton()->click();
    EXPECT_EQ(preview.Page(), preview.PageCount() - 2);
    EXPECT_EQ(preview.CloseButton()->text(), "Close");
    EXPECT_EQ(preview.PrintButton()->text(), "Print");

    // An empty optional answers the printer setup as cancelled.
    PrintPreviewForm::SetNextPrinterSetupAnswer(std::optional<QPageLayout::Orientation>{});
    preview.PrintClick();
    EXPECT_FALSE(std::filesystem::exists(pdf));  // cancelled: nothing printed

    PrintPreviewForm::SetNextPrinterSetupAnswer(QPageLayout::Landscape);
    preview.PrintClick();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto info = test::RunProcess("/usr/bin/pdfinfo", {pdf});
    EXPECT_NE(info.out.find("842 x 595 pts"), std::string::npos) << info.out;  // A4 landscape
    // The landscape choice applies only to that print; the printer itself is back to portrait.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    printer.setOutputFileName(QString::fromStdString((dir / "plain.pdf").string()));
    // Printing directly, without the preview, gives portrait pages of 595 x 842 points.
    PrintResults(grid, PrintSettings{}, printer);
    const auto plain = test::RunProcess("/usr/bin/pdfinfo", {(dir / "plain.pdf").string()});
    EXPECT_NE(plain.out.find("595 x 842 pts"), std::string::npos) << plain.out;
}

}  // namespace
}  // namespace ks
