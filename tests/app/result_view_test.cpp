// The results grid on screen: header clicks that sort (Shift for a further key, the URL
// column refused, too few rows refused), the right-click row that Delete acts on, the
// copies on the clipboard, and anchors that open only safe addresses.
#include "app/result_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "app/link_opener.h"
#include "app/result_table_model.h"
#include "results/result_row.h"

namespace ks::test {

class ResultViewTest : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        Fixture() : view(model) {
            view.resize(700, 300);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            LinkOpener::SetOpenerForTests([this](const QUrl& url) { opened.append(url); });
        }
        ~Fixture() { LinkOpener::SetOpenerForTests({}); }

        void Add(int rank, const std::string& term, const std::string& engine = "Alpha") {
            ResultHit hit{
                rank, 1, "fox.test", term, "http://se.test/?q=" + term, engine, "http://se.test/"};
            model.AddResultRow(MakeResultRow(hit, "12/05/2024"));
        }
        std::vector<std::string> Column(int column) const {
            std::vector<std::string> cells;
            for (int row = 1; row < model.Grid().RowCount(); ++row)
                cells.push_back(PlainCellText(model.Grid().Cell(column, row)));
            return cells;
        }
        void ClickHeader(int column, Qt::KeyboardModifiers modifiers = {}) {
            QHeaderView* header = view.horizontalHeader();
            const QPoint centre(
                header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
        }
        void RightClickRow(int viewRow) {
            const QPoint point = view.visualRect(model.index(viewRow, 1)).center();
            QTest::mousePress(view.viewport(), Qt::RightButton, {}, point);
            QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, point);
            view.ContextMenu()->hide();
        }

        ResultTableModel model;
        ResultView view;
        QList<QUrl> opened;
    };

private slots:
    void headerClicksSortByRankAndTermWithShiftForFurtherKeys() {
        Fixture f;
        f.Add(12, "owl");
        f.Add(3, "fox");
        f.Add(7, "owl");
        f.Add(3, "bat");
        f.ClickHeader(ResultRow::Rank);
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"3", "3", "7", "12"}));
        f.ClickHeader(ResultRow::Rank);
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"12", "7", "3", "3"}));

        // By the plain term, which the cell carries in its leading comment.
        f.ClickHeader(ResultRow::SearchTerm);
        QCOMPARE(f.Column(ResultRow::SearchTerm),
                 (std::vector<std::string>{"bat", "fox", "owl", "owl"}));
        f.ClickHeader(ResultRow::Rank, Qt::ShiftModifier);
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"3", "3", "7", "12"}));
        QCOMPARE(f.model.SortKeys().size(), size_t(2));
        f.ClickHeader(ResultRow::Rank, Qt::ShiftModifier);  // reverses the second key
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"3", "3", "12", "7"}));
        QCOMPARE(f.Column(ResultRow::SearchTerm),
                 (std::vector<std::string>{"bat", "fox", "owl", "owl"}));

        const auto before = f.Column(ResultRow::Rank);
        f.ClickHeader(ResultRow::Url);
        QCOMPARE(f.Column(ResultRow::Rank), before);
        QCOMPARE(f.model.SortKeys().size(), size_t(2));
    }

    void withOneResultRowNoHeaderClickSorts() {
        Fixture f;
        f.Add(5, "fox");
        f.ClickHeader(ResultRow::Rank);
        QVERIFY(f.model.SortKeys().empty());
    }

    void deleteActsOnTheLastRightClickedRow() {
        Fixture f;
        f.Add(1, "a");
        f.Add(2, "b");
        f.Add(3, "c");
        QCOMPARE(f.view.LastRightClickedRow(), 0);
        f.view.Delete2Click();  // no right-click yet: nothing
        QCOMPARE(f.model.Grid().RowCount(), 4);
        f.RightClickRow(1);
        QCOMPARE(f.view.LastRightClickedRow(), 2);
        f.view.Delete2Click();
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"1", "3"}));
        f.view.Delete2Click();  // the row that moved into that index
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"1"}));

        // A right press on the header row, then Delete: nothing goes.
        QTest::mousePress(f.view.horizontalHeader()->viewport(), Qt::RightButton, {},
                          QPoint(10, 5));
        QCOMPARE(f.view.LastRightClickedRow(), 0);
        f.view.Delete2Click();
        QCOMPARE(f.Column(ResultRow::Rank), (std::vector<std::string>{"1"}));

        // The only result row: the grid keeps its header and one empty row.
        f.RightClickRow(0);
        f.view.Delete2Click();
        QCOMPARE(f.model.Grid().RowCount(), 2);
        QVERIFY(!f.model.HoldsResult());
        QCOMPARE(f.model.rowCount(), 1);
    }

    void commandsActOnTheRowShownSelectedAlsoAfterASort() {
        Fixture f;
        f.Add(3, "a");
        f.Add(1, "b");
        f.Add(2, "c");
        auto selectedTerms = [&] {
            std::vector<std::string> terms;
            for (const QModelIndex& row : f.view.selectionModel()->selectedRows())
                terms.push_back(f.Column(ResultRow::SearchTerm)[row.row()]);
            return terms;
        };
        // A left click selects "a"; a right click on "c" moves the selection there, and
        // Delete takes "c", the row shown selected.
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                          f.view.visualRect(f.model.index(0, 1)).center());
        f.RightClickRow(2);
        QCOMPARE(selectedTerms(), std::vector<std::string>{"c"});
        f.view.Delete2Click();
        QCOMPARE(f.Column(ResultRow::SearchTerm), (std::vector<std::string>{"a", "b"}));

        // After a sort the selection stays on its record, and Delete follows it.
        f.Add(2, "c");
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                          f.view.visualRect(f.model.index(0, 1)).center());
        QCOMPARE(selectedTerms(), std::vector<std::string>{"a"});
        f.ClickHeader(ResultRow::Rank);
        QCOMPARE(f.Column(ResultRow::SearchTerm), (std::vector<std::string>{"b", "c", "a"}));
        QCOMPARE(selectedTerms(), std::vector<std::string>{"a"});
        f.view.Delete2Click();
        QCOMPARE(f.Column(ResultRow::SearchTerm), (std::vector<std::string>{"b", "c"}));

        // A right click inside a selection of several keeps it for the copies.
        f.view.selectAll();
        f.RightClickRow(1);
        QCOMPARE(selectedTerms().size(), size_t(2));
        QCOMPARE(f.view.LastRightClickedRow(), 2);
    }

    void contextMenuOpensOnlyOverResults() {
        Fixture f;
        const QPoint point = f.view.visualRect(f.model.index(0, 0)).center();
        QTest::mousePress(f.view.viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(f.view.viewport(), Qt::RightButton, {}, point);
        QVERIFY(!f.view.ContextMenu()->isVisible());
        f.Add(1, "fox");
        QTest::mousePress(f.view.viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(f.view.viewport(), Qt::RightButton, {}, point);
        QVERIFY(f.view.ContextMenu()->isVisible());
        f.view.ContextMenu()->hide();
        QStringList captions;
        for (QAction* action : f.view.ContextMenu()->actions())
            captions << action->text() + " " + action->shortcut().toString();
        QCOMPARE(captions,
                 QStringList({"Delete Del", "Copy with &Tags Ctrl+T", "&Copy wo Tags Ctrl+Ins"}));
    }

    void copiesTheSelectedRowsWithAndWithoutTags() {
        Fixture f;
        f.Add(3, "red fox");
        f.Add(9, "owl");
        f.view.selectRow(0);
        f.view.CopywoTags2Click();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("12/05/2024\t3\t1\tfox.test\tred fox\tAlpha"));
        f.view.selectAll();
        f.view.CopywithTags2Click();
        const QStringList lines = QApplication::clipboard()->text().split("\r\n");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith("\t<!--Alpha--><a href=\"http://se.test/\">Alpha</a>"));
    }

    void anchorsOpenOnlyWebAndMailAddresses() {
        Fixture f;
        f.Add(3, "fox");
        f.view.setColumnWidth(ResultRow::Url, 200);
        ResultGrid grid = f.model.Grid();
        grid.AddResultRow(ResultRow{{"12/05/2024", "4", "1", "<a href=\"file:///etc/passwd\">x</a>",
                                     "<a href=\"javascript:alert(1)\">y</a>",
                                     "<a href=\"mailto:owl@fox.test\">z</a>"}});
        f.model.SetGrid(grid);
        auto clickAnchor = [&](int row, int column) {
            const QRect cell = f.view.visualRect(f.model.index(row, column));
            QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                              QPoint(cell.left() + 5, cell.center().y()));
        };
        clickAnchor(0, ResultRow::Url);
        clickAnchor(1, ResultRow::Url);
        clickAnchor(1, ResultRow::SearchTerm);
        clickAnchor(1, ResultRow::SearchEngine);
        QCOMPARE(f.opened, QList<QUrl>({QUrl("http://fox.test"), QUrl("mailto:owl@fox.test")}));
    }

    void safeLinksAreWebFtpAndMail() {
        const std::pair<const char*, bool> cases[] = {
            {"http://a.test/", true},         {"HTTPS://a.test/x", true},
            {"ftp://a.test/f", true},         {"mailto:x@a.test", true},
            {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
            {"a.test/without-scheme", false}, {"smb://host/share", false},
            {"http:a.test", false},
        };
        for (const auto& [target, safe] : cases)
            QVERIFY2(LinkOpener::IsSafeLink(target) == safe, target);
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::ResultViewTest)
#include "result_view_test.moc"
