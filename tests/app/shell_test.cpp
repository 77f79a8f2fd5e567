// The window's shell: menu captions, groups and shortcuts, the hint banner, the busy
// state of a run, help and web pages, and the about box.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include "app/about_box.h"
#include "app/bottom_panel.h"
#include "app/result_table_model.h"
#include "results/result_row.h"
#include "support/local_engine.h"
#include "window_fixture.h"

namespace ks::test {

class ShellTest : public QObject {
    Q_OBJECT

private:
    static QStringList MenuEntries(MainWindow& window, int menu) {
        QStringList entries;
        const QList<QAction*> menus = window.menuBar()->actions();
        for (QAction* action : menus[menu]->menu()->actions()) {
            entries << (action->isSeparator()
                            ? QString("-")
                            : action->text() + "|" + action->shortcut().toString());
        }
        return entries;
    }

private slots:
    void menusHaveTheirCaptionsGroupsAndShortcuts() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        QCOMPARE(MenuEntries(*window, 0),
                 QStringList({"&Open Results...|Ctrl+O", "&Reopen Unsaved Results|",
                              "&Save Results...|Ctrl+S", "&Clear Results...|Ctrl+C",
                              "&Undo Clear Results|Ctrl+Z", "-", "E&xport...|Ctrl+X", "-",
                              "&Print|Ctrl+P", "Pre&view...|Ctrl+V", "Pa&ge Setup...|Ctrl+G", "-",
                              "Rank &History...|Ctrl+H", "&Track This Search|Ctrl+Shift+T", "-",
                              "E&xit|Esc"}));
        QCOMPARE(MenuEntries(*window, 1),
                 QStringList({"&Help...|F1", "&Tutorials...|", "&Support...|", "-", "&About...|"}));
    }

    void hintsShowInTheBannerOnly() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        QCOMPARE(window->Bottom().BannerText(), BottomPanel::kDefaultHint);
        auto* go = Child<QPushButton>(*window, "JvXPButton1");
        QVERIFY(go->toolTip().isEmpty());
        QStatusTipEvent over(go->statusTip());
        QApplication::sendEvent(go, &over);
        QCOMPARE(window->Bottom().BannerText(),
                 QString("Run Kestrel Scout.  At least one Search Engine, a Search Term and a URL "
                         "must be selected for Go to be enabled."));
        QStatusTipEvent longPart("short|the long part");
        QApplication::sendEvent(window.get(), &longPart);
        QCOMPARE(window->Bottom().BannerText(), QString("the long part"));
        QStatusTipEvent away("");
        QApplication::sendEvent(go, &away);
        QCOMPARE(window->Bottom().BannerText(), BottomPanel::kDefaultHint);
    }

    void busyDisablesExactlyTheListedControls() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        window->SetBusy(true);
        for (const char* name : {"countryFilter", "engineList", "LUCombo1", "LUCombo2",
                                 "AdvSpinEdit1", "JvXPCheckbox1", "JvXPButton1", "closeButton"})
            QVERIFY2(!Child<QWidget>(*window, name)->isEnabled(), name);
        for (const char* name : {"helpButton", "demoButton", "resultGrid"})
            QVERIFY2(Child<QWidget>(*window, name)->isEnabled(), name);
        QVERIFY(!window->menuBar()->actions()[0]->menu()->actions()[3]->isEnabled());     // Clear
        QVERIFY(window->menuBar()->actions()[0]->menu()->actions().last()->isEnabled());  // Exit
        window->SetBusy(false);
        for (const char* name : {"countryFilter", "engineList", "LUCombo1", "JvXPButton1"})
            QVERIFY2(Child<QWidget>(*window, name)->isEnabled(), name);
    }

    void clearResultsEmptiesTheGridAndDisablesTheResultsCommands() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        QAction* clear = window->menuBar()->actions()[0]->menu()->actions()[3];
        QVERIFY(!clear->isEnabled());
        window->Results().AddResultRow(
            MakeResultRow(ResultHit{1, 1, "a", "b", "c", "d", "e"}, "1/2/24"));
        window->UpdateResultCommands();
        QVERIFY(clear->isEnabled());
        QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!window->Results().HoldsResult());
        QVERIFY(!clear->isEnabled());
    }

    void helpAndWebPagesOpenTheirAddresses() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        window->Help1Click();
        window->Tutorials1Click();
        window->Support1Click();
        window->DemoClick();
        const QList<QUrl>& opened = fixture.OpenedLinks();
        QCOMPARE(opened.size(), 4);
        QVERIFY(opened[0].isLocalFile());
        QVERIFY(QFileInfo::exists(opened[0].toLocalFile()));
        QVERIFY(opened[0].toLocalFile().endsWith("help/index.html"));
        for (int i = 1; i < 4; ++i) QCOMPARE(opened[i].scheme(), QString("https"));
    }

    void escapeClosesTheWindow() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        window->activateWindow();
        QTest::keyClick(Child<QListWidget>(*window, "engineList"), Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    void aboutBoxNamesItsSoftwareAndClosesOnEscape() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        const QString banner = window->Bottom().BannerText();
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QString("About Quorvane"));
            QCOMPARE(box->size(), QSize(289, 313));
            for (const char* name : {"Qt", "libcurl", "SQLite", "libzip", "zlib"})
                QVERIFY2(box->Acknowledgements()->text().contains(QString(">") + name + "</a>"),
                         name);
            QVERIFY(box->HomePageLink()->text().contains("Quorvane Home Page"));
            // Hints of the main window do not reach its banner while the box is open.
            QStatusTipEvent over("a hint");
            QApplication::sendEvent(window.get(), &over);
            checked = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        window->About1Click();
        QVERIFY(checked);
        QCOMPARE(window->Bottom().BannerText(), banner);
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::ShellTest)
#include "shell_test.moc"
