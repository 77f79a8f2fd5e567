// Esc in an open pop-up (a drop-down list, a menu, the grid's context menu) closes that
// pop-up only; with none open it closes the window. The key is given to the main window
// itself, as a window manager delivers it: the pop-up holds no keyboard focus of its own.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "app/engine_pane.h"
#include "app/history_combo.h"
#include "app/result_table_model.h"
#include "app/result_view.h"
#include "results/result_row.h"
#include "support/local_engine.h"
#include "window_fixture.h"

namespace ks::test {

class EscapeKeyTest : public QObject {
    Q_OBJECT

private slots:
    void escClosesOnlyTheOpenPopup() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""},
                              {LocalEngine(fixture.Server(), "beta"), "US", ""}});
        auto window = fixture.OpenWindow();
        MainWindow& w = *window;
        auto* term = Child<HistoryCombo>(w, "LUCombo1");
        auto* url = Child<HistoryCombo>(w, "LUCombo2");
        term->SetHistory({"fox", "owl"});
        url->SetHistory({"fox.test"});
        w.Results().AddResultRow(MakeResultRow(
            {1, 1, "fox.test", "fox", "http://se.test/?q=fox", "Alpha", "http://se.test/"},
            "12/05/2024"));
        const QList<QMenu*> menus = w.menuBar()->findChildren<QMenu*>();
        QCOMPARE(menus.size(), 2);
        const QPoint below = w.mapToGlobal(QPoint(10, 40));

        const std::pair<const char*, std::function<void()>> popups[] = {
            {"country list", [&] { w.Engines().CountryFilter()->showPopup(); }},
            {"search term history", [&] { term->showPopup(); }},
            {"URL history", [&] { url->showPopup(); }},
            {"File menu", [&] { menus[0]->popup(below); }},
            {"Help menu", [&] { menus[1]->popup(below); }},
            {"grid context menu", [&] { w.Grid().ContextMenu()->popup(below); }},
        };
        for (const auto& [name, open] : popups) {
            open();
            QTRY_VERIFY2(QApplication::activePopupWidget(), name);
            QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY2(!QApplication::activePopupWidget(), name);
            QVERIFY2(w.isVisible(), name);
        }
        // With no pop-up open, Esc is Exit. The offscreen platform leaves the closed pop-up
        // as the active window, where a window manager would give it back to this one.
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!w.isVisible());
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::EscapeKeyTest)
#include "escape_key_test.moc"
