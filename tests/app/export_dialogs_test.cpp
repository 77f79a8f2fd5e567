/*
 * Tests the export dialogs: the export-mode form's layout at several font sizes and how its choice
 * survives each way of closing it, then the export wizard's formats, saved and loaded
 * specifications and failed and successful writes, and RunExport stopping at a cell it cannot
 * convert. Every grid comes from Results(), a single row. Prompts are answered either ahead of
 * time through SetNextExportMode and SetNextExportSpec, or by a zero-delay timer that acts on the
 * modal dialog once it is open. Error messages are read back through ErrorBox's recording.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/error_box.h"
#include "app/export_type_form.h"
#include "app/export_wizard.h"
#include "export/export_table.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::TempDir;

ResultGrid Results() {
    ResultGrid grid;
    ResultHit hit{3,
                  1,
                  "kestrel.example",
                  "bird of prey",
                  "http://engine.test/?q=bird",
                  "Engine",
                  "http://engine.test/"};
    // Dated today in short form, a date the export can convert; the bad-cell test overwrites it
    // with "someday" to make conversion fail.
    grid.AddResultRow(MakeResultRow(hit, TodayShortDate()));
    return grid;
}

// Each caption shows whole; the dialog keeps its design size unless the font needs more,
// and then it is only as wide as the widest caption with a small margin each side.
void ExpectWholeCaptionsAtTheLeastWidth(const TKSExportTypeForm& form) {
    // The height stays 123 at every font size; only the width adapts.
    EXPECT_EQ(form.height(), 123);
    int widest = 0;
    for (ExportMode mode : {ExportMode::LinkTargets, ExportMode::LinkTexts, ExportMode::Anchors}) {
        const QRadioButton* option = form.Option(mode);
        // widest ends as the largest caption hint of the three options, the figure the form's
        // width is checked against.
        widest = std::max(widest, option->sizeHint().width());
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
        EXPECT_GE(option->x(), 8);
        // Each option keeps at least an 8-pixel margin from both edges of the form.
        EXPECT_LE(option->geometry().right(), form.width() - 8);
    }
    // Example: a widest caption of 250 gives 250 + 16 = 266, so the form is 266 wide; one of 230
    // gives 246, so the design width 253 holds.
    EXPECT_EQ(form.width(), std::max(253, widest + 16));
}

TEST(ExportTypeForm, CaptionsFitAtTheDesignSizeOrWidenJustEnough) {
    const QFont original = QApplication::font();
    // At 6 points the captions fit the design width, at 14 they force widening, and 8 is checked
    // only against the general rule.
    for (int points : {6, 8, 14}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        TKSExportTypeForm form(nullptr);
        ExpectWholeCaptionsAtTheLeastWidth(form);
        if (points == 6) EXPECT_EQ(form.width(), 253);
        if (points == 14) EXPECT_GT(form.width(), 253);
    }
    // Restores the font so later tests lay out at the default size.
    QApplication::setFont(original);
}

TEST(ExportTypeForm, ThreeOptionsAndEscStillGivesTheSelectedOne) {
    TKSExportTypeForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Kestrel Scout Export");
    ExpectWholeCaptionsAtTheLeastWidth(form);
    EXPECT_EQ(form.Option(ExportMode::LinkTargets)->text(), "Export Labels Only");
    EXPECT_EQ(form.Option(ExportMode::LinkTexts)->text(), "Export Links Only");
    EXPECT_EQ(form.Option(ExportMode::Anchors)->text(), "Export Links and Labels in HTML Format");
    EXPECT_LT(form.Option(ExportMode::LinkTargets)->y(), form.Option(ExportMode::LinkTexts)->y());
    EXPECT_LT(form.Option(ExportMode::LinkTexts)->y(), form.Option(ExportMode::Anchors)->y());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A freshly shown form starts on LinkTargets, both selected and focused.
    EXPECT_EQ(form.SelectedMode(), ExportMode::LinkTargets);
    EXPECT_EQ(form.focusWidget(), form.Option(ExportMode::LinkTargets));

    // Whether closed by Esc, by the close box or by OK, the dialog's selection counts.
    struct Case {
        ExportMode select;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {ExportMode::LinkTexts, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {ExportMode::Anchors, [](QWidget* w) { w->close(); }},
        {ExportMode::LinkTargets,
         [](QWidget* w) { QTest::mouseClick(w->findChild<QWidget*>("OkButton"), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        // AskExportMode runs the form modally and blocks, so this callback runs inside that
        // dialog's event loop, where activeModalWidget() is the form.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TKSExportTypeForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // LinkTexts is checked first so that the LinkTargets case really changes the selection
            // and then changes it back.
            dialog->Option(ExportMode::LinkTexts)->setChecked(true);
            dialog->Option(c.select)->setChecked(true);
            c.close(dialog);
        });
        EXPECT_EQ(AskExportMode(nullptr), c.select);
    }
    // With no timer queued, the answer can only come from SetNextExportMode.
    SetNextExportMode(ExportMode::Anchors);
    EXPECT_EQ(AskExportMode(nullptr), ExportMode::Anchors);
}

TEST(ExportWizard, WritesTheChosenFormatAndKeepsSpecifications) {
    TempDir dir;
    const auto records = PrepareExport(Results(), ExportMode::LinkTexts, dir.Path().string() + "/");
    ExportSpec start;
    start.fileName = (dir / "KesScout").string();
    ExportWizard wizard(records, start, QString::fromStdString(dir.Path().string()), nullptr);
    QStringList opened;
    wizard.SetFileOpener([&](const QString& file) { opened << file; });
    EXPECT_EQ(wizard.windowTitle(), "Kestrel Scout Export");
    // A fresh specification starts on the HTML format.
    EXPECT_EQ(wizard.FormatList()->currentItem()->text(), "HTML document");
    EXPECT_EQ(wizard.Spec(), start);

    ExportSpec chosen = start;
    chosen.format = ExportFormat::Json;
    chosen.options.fieldSeparator = ";";
    chosen.options.dateOrder = DateOrder::YearMonthDay;
    wizard.SetSpec(chosen);
    EXPECT_EQ(wizard.Spec(), chosen);
    const QString specFile = QString::fromStdString((dir / "mine.kse").string());
    // The next save or load click uses this file name, so no file dialog needs answering.
    ExportWizard::SetNextSpecFileName(specFile);
    wizard.SaveSpecClick();
    // Resetting to start before loading means Spec() equal to chosen proves the values were read
    // back from the file.
    wizard.SetSpec(start);
    ExportWizard::SetNextSpecFileName(specFile);
    wizard.LoadSpecClick();
    EXPECT_EQ(wizard.Spec(), chosen);

    ErrorBox::SetRecording(true);
    // The folder "missing" does not exist, so creating the file fails; the error is recorded once
    // and Exported() stays false.
    wizard.FileNameEdit()->setText(QString::fromStdString((dir / "missing" / "x").string()));
    wizard.accept();
    EXPECT_FALSE(wizard.Exported());
    ASSERT_EQ(ErrorBox::Recorded().size(), 1);
    EXPECT_TRUE(ErrorBox::Recorded()[0].startsWith("Cannot Create "));
    ErrorBox::SetRecording(false);

    wizard.FileNameEdit()->setText(QString::fromStdString(start.fileName));
    // The name has no extension; for the Json format the wizard writes it with ".json", and the
    // opener is called once with that final name.
    wizard.accept();
    EXPECT_TRUE(wizard.Exported());
    const QString written = QString::fromStdString(start.fileName + ".json");
    EXPECT_EQ(wizard.FinalFileName(), written);
    EXPECT_EQ(opened, QStringList{written});
    EXPECT_NE(test::ReadFile(written.toStdString()).find("\"Search Term\": \"bird of prey\""),
              std::string::npos);
}

TEST(ExportWizard, RunExportStopsAtABadCellAndTheNextOneWorks) {
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    ResultGrid bad = Results();
    // A date cell that cannot be converted makes RunExport throw ConversionError before any file
    // is checked.
    bad.SetCell(ResultRow::Date, 1, "someday");
    SetNextExportMode(ExportMode::LinkTargets);
    // The mode is set beforehand so that RunExport asks no question.
    EXPECT_THROW(RunExport(nullptr, bad, folder, folder, dir.Path().string()), ConversionError);

    ExportSpec spec;
    spec.format = ExportFormat::Text;
    spec.fileName = (dir / "out" / "ranks.csv").string();
    spec.options.fieldSeparator = ",";
    // The folder must exist, since writing into a missing one fails, as the wizard test shows.
    std::filesystem::create_directory(dir / "out");
    SetNextExportMode(ExportMode::LinkTargets);
    SetNextExportSpec(spec);
    // RunExport returns the folder the file was written into.
    EXPECT_EQ(RunExport(nullptr, Results(), folder, folder, dir.Path().string()),
              (dir / "out").string());
    EXPECT_NE(test::ReadFile(dir / "out" / "ranks.csv").find(",3,1,http://kestrel.example,"),
              std::string::npos);
}

}  // namespace
}  // namespace ks
