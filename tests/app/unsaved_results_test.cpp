// Results are not lost by closing or by Clear Results: a window closed with results never
// saved nor exported keeps them in a recovery file that the next start offers back, and
// Ctrl+Z undoes Clear Results until the next open.
#include <QAction>
#include <QMenuBar>
#include <QTest>

#include "app/error_box.h"
#include "app/file_dialogs.h"
#include "app/result_table_model.h"
#include "results/result_row.h"
#include "support/local_engine.h"
#include "window_fixture.h"

namespace ks::test {

class UnsavedResultsTest : public QObject {
    Q_OBJECT

private:
    static std::vector<std::string> Ranks(MainWindow& window) {
        std::vector<std::string> ranks;
        const ResultGrid& grid = window.Results().Grid();
        for (int row = 1; row < grid.RowCount(); ++row) ranks.push_back(grid.Cell(1, row));
        return ranks;
    }

private slots:
    void unsavedResultsComeBackAtTheNextStart() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        std::filesystem::path recovery;
        {
            auto window = fixture.OpenWindow();
            recovery = window->RecoveryFile();
            QVERIFY(!MenuCommand(*window, "&Reopen Unsaved Results")->isEnabled());
            AddSampleHit(*window, 4, "fox");
            window->UpdateResultCommands();
            AddSampleHit(*window, 7, "fox");
            window->UpdateResultCommands();
            window->close();
        }
        QVERIFY(std::filesystem::exists(recovery));
        {
            auto window = fixture.OpenWindow();
            QAction* reopen = MenuCommand(*window, "&Reopen Unsaved Results");
            QVERIFY(reopen->isEnabled());
            reopen->trigger();
            QCOMPARE(Ranks(*window), (std::vector<std::string>{"4", "7"}));
            QVERIFY(!reopen->isEnabled());
            QVERIFY(!std::filesystem::exists(recovery));
            window->close();  // still unsaved: kept again
        }
        QVERIFY(std::filesystem::exists(recovery));
        {
            // Results already in the grid stay; the kept ones come below them.
            auto window = fixture.OpenWindow();
            AddSampleHit(*window, 1, "fox");
            window->UpdateResultCommands();
            MenuCommand(*window, "&Reopen Unsaved Results")->trigger();
            QCOMPARE(Ranks(*window), (std::vector<std::string>{"1", "4", "7"}));
            SetNextResultsFileName(
                QString::fromStdString((fixture.ExeFolder() / "kept.ks").string()));
            MenuCommand(*window, "&Save Results...")->trigger();
            window->close();  // saved: nothing to keep
        }
        QVERIFY(!std::filesystem::exists(recovery));
        QVERIFY(ErrorBox::Recorded().isEmpty());
    }

    void ctrlZUndoesClearResultsUntilTheNextOpen() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        QAction* undo = MenuCommand(*window, "&Undo Clear Results");
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!undo->isEnabled());
        AddSampleHit(*window, 4, "fox");
        window->UpdateResultCommands();
        AddSampleHit(*window, 7, "fox");
        window->UpdateResultCommands();
        MenuCommand(*window, "&Clear Results...")->trigger();
        QVERIFY(!window->Results().HoldsResult());  // at once, no question asked
        QVERIFY(undo->isEnabled());
        // The key, typed while the search term box has the focus.
        auto* term = Child<QWidget>(*window, "LUCombo1");
        term->setFocus();
        QTest::keyClicks(term, "owl");
        QTest::keyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Ranks(*window), (std::vector<std::string>{"4", "7"}));
        QVERIFY(MenuCommand(*window, "&Save Results...")->isEnabled());
        QVERIFY(!undo->isEnabled());

        // An open ends what can be undone.
        SetNextResultsFileName(QString::fromStdString((fixture.ExeFolder() / "two.ks").string()));
        MenuCommand(*window, "&Save Results...")->trigger();
        MenuCommand(*window, "&Clear Results...")->trigger();
        SetNextResultsFileName(QString::fromStdString((fixture.ExeFolder() / "two.ks").string()));
        MenuCommand(*window, "&Open Results...")->trigger();
        QVERIFY(!undo->isEnabled());

        // Cleared unsaved results are kept when the window closes right after.
        AddSampleHit(*window, 9, "fox");
        window->UpdateResultCommands();
        MenuCommand(*window, "&Clear Results...")->trigger();
        const std::filesystem::path recovery = window->RecoveryFile();
        window->close();
        QVERIFY(std::filesystem::exists(recovery));
        QVERIFY(ErrorBox::Recorded().isEmpty());
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::UnsavedResultsTest)
#include "unsaved_results_test.moc"
