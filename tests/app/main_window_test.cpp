// The main window driven as a user drives it: the Go rule, a whole run against a local
// server, Stop during a slow request, Enter, and closing while a run is in flight.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/error_box.h"
#include "app/progress_caption_bar.h"
#include "app/result_table_model.h"
#include "platform/settings_store.h"
#include "scripts/user_engines.h"
#include "support/local_engine.h"
#include "window_fixture.h"

namespace ks::test {

// Each test writes engines served by the fixture's local server, opens the main window and drives
// its widgets by object name, as a user would.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Three engines: Alpha (DE), beta (US), Gamma (no country); served at /<name>.
    void WriteThreeEngines(WindowFixture& fixture) {
        // Each engine is served at /<name> on the fixture's server.
        EngineScript alpha = LocalEngine(fixture.Server(), "Alpha");
        EngineScript beta = LocalEngine(fixture.Server(), "beta");
        EngineScript gamma = LocalEngine(fixture.Server(), "Gamma");
        // A home page with no scheme, which engineLinkOpensOnlyAddressesWithAScheme expects to
        // stay unopened.
        gamma.HomePage = "home.test/without-scheme";
        // Each entry gives the script, the country and the notes. They are written out of list
        // order, and the window still lists Alpha, beta, Gamma.
        fixture.WriteEngines(
            {{gamma, "", "Gamma notes"}, {beta, "US", "beta notes"}, {alpha, "DE", "Alpha notes"}});
    }

    static void Type(MainWindow& window, const char* box, const QString& text) {
        Child<QComboBox>(window, box)->setEditText(text);
    }

    // The Go button goes by this object name. JvXPButton2 is Stop.
    static QPushButton* Go(MainWindow& window) { return Child<QPushButton>(window, "JvXPButton1"); }

    static QStringList ListedEngines(MainWindow& window) {
        QStringList names;
        auto* list = Child<QListWidget>(window, "engineList");
        for (int i = 0; i < list->count(); ++i) names.append(list->item(i)->text());
        return names;
    }

private slots:
    void goRuleFollowsTermUrlDepthAndSelection() {
        WindowFixture fixture;
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* list = Child<QListWidget>(*window, "engineList");
        QCOMPARE(ListedEngines(*window), QStringList({"Alpha", "beta", "Gamma"}));
        QVERIFY(list->item(0)->isSelected());
        // The first engine starts selected, but Go stays disabled until there is a term and a URL.
        QVERIFY(!Go(*window)->isEnabled());

        struct Case {
            const char* name;
            QString term, url;
            int depth;
            bool selected;
            bool enabled;
        } cases[] = {
            {"a blank term counts as a term", " ", "fox.test", 1, true, true},
            {"empty URL", "fox", "", 100, true, false},
            {"empty term", "", "fox.test", 100, true, false},
            {"nothing selected", "fox", "fox.test", 100, false, false},
            {"all there", "fox", "fox.test", 9999, true, true},
        };
        // Every case sets all four inputs, so nothing carries over from the case before.
        for (const Case& c : cases) {
            list->item(0)->setSelected(c.selected);
            Type(*window, "LUCombo1", c.term);
            Type(*window, "LUCombo2", c.url);
            Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(c.depth);
            QVERIFY2(Go(*window)->isEnabled() == c.enabled, c.name);
        }
    }

    void countryFilterListsItsEnginesAndKeepsLinkAndNotesUntilTheNextEvent() {
        WindowFixture fixture;
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* filter = Child<QComboBox>(*window, "countryFilter");
        auto* notes = Child<QPlainTextEdit>(*window, "notesBox");
        // "All" plus one entry for each country: Gamma's empty one, then the other two.
        QCOMPARE(filter->count(), 4);
        QCOMPARE(filter->itemText(0), QString("All"));
        QCOMPARE(filter->itemText(1), QString(""));  // Gamma's empty country
        QCOMPARE(notes->toPlainText(), QString("Alpha notes"));

        filter->setCurrentText("US");
        QCOMPARE(ListedEngines(*window), QStringList({"beta"}));
        QVERIFY(Child<QListWidget>(*window, "engineList")->item(0)->isSelected());
        // Changing the filter alone leaves the notes as they were. The next edit brings up beta's
        // notes.
        QCOMPARE(notes->toPlainText(), QString("Alpha notes"));
        Type(*window, "LUCombo1", "fox");
        QCOMPARE(notes->toPlainText(), QString("beta notes"));
        QVERIFY(Child<QLabel>(*window, "engineLink")->text().contains(">beta</a>"));

        // Index 1 is the empty country, which only Gamma has.
        filter->setCurrentIndex(1);
        QCOMPARE(ListedEngines(*window), QStringList({"Gamma"}));
    }

    void userEnginesAreListedFirstAndTheirNotesSaySo() {
        WindowFixture fixture;
        WriteThreeEngines(fixture);
        // A user engine named beta, with its own country and notes, is added in the data folder
        // before the window opens.
        AddUserEngine(fixture.DataFolder() / kUserEnginesFolderName,
                      "Name = beta\nCountry = US\nNotes <<<\nmy own beta\n>>>\n", "beta.engine");
        auto window = fixture.OpenWindowOnDataFolder();
        QCOMPARE(ListedEngines(*window), QStringList({"beta", "Alpha", "Gamma"}));
        auto* notes = Child<QPlainTextEdit>(*window, "notesBox");
        QVERIFY2(notes->toPlainText().startsWith("Your own engine"),
                 qPrintable(notes->toPlainText()));
        QVERIFY(notes->toPlainText().contains("engine remove \"beta\""));
        // The user's own notes come last, after a blank line, following the text about the engine
        // and how to remove it.
        QVERIFY(notes->toPlainText().endsWith("\n\nmy own beta"));

        Child<QListWidget>(*window, "engineList")->setCurrentRow(1);
        QCOMPARE(notes->toPlainText(), QString("Alpha notes"));
    }

    void engineLinkOpensOnlyAddressesWithAScheme() {
        WindowFixture fixture;
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* link = Child<QLabel>(*window, "engineLink");
        // Of the three addresses, only the server's http URL reaches OpenedLinks.
        emit link->linkActivated(QString::fromStdString(fixture.Server().Url("/")));
        emit link->linkActivated("home.test/without-scheme");
        emit link->linkActivated("file:///etc/passwd");
        QCOMPARE(fixture.OpenedLinks(),
                 QList<QUrl>({QUrl(QString::fromStdString(fixture.Server().Url("/")))}));
    }

    void runFillsTheGridInOrderAndEndsDone() {
        WindowFixture fixture;
        fixture.Server().Server().Get(
            "/Alpha", [](const httplib::Request& request, httplib::Response& response) {
                // Only the request for the second page carries the "first" parameter.
                const bool second = request.has_param("first");
                // Alpha shows the site at ranks 3 and 7 on page 1 and at rank 12 on page 2.
                response.set_content(second ? ResultPage(11, 10, {12}) : ResultPage(1, 10, {3, 7}),
                                     "text/html");
            });
        fixture.Server().Server().Get(
            "/beta", [](const httplib::Request& request, httplib::Response& response) {
                const bool second = request.has_param("first");
                response.set_content(second ? ResultPage(11, 10, {}) : ResultPage(1, 10, {1}),
                                     "text/html");
            });
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* list = Child<QListWidget>(*window, "engineList");
        // Item 0 is already selected, so Alpha runs and beta follows it.
        list->item(1)->setSelected(true);  // beta after Alpha, in list order
        Type(*window, "LUCombo1", "red fox");
        Type(*window, "LUCombo2", "fox.test");
        Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(20);
        QVERIFY(Go(*window)->isEnabled());

        QSignalSpy finished(window.get(), &MainWindow::RunFinished);
        QTest::mouseClick(Go(*window), Qt::LeftButton);
        // The click returns while the run is going: Go and the list are locked and Stop is
        // enabled.
        QVERIFY(!Go(*window)->isEnabled());
        QVERIFY(!list->isEnabled());
        QVERIFY(Child<QPushButton>(*window, "JvXPButton2")->isEnabled());
        QVERIFY(finished.wait(15000));

        const ResultGrid& grid = window->Results().Grid();
        // Four result rows follow row 0: Alpha's three ranks, then beta's one.
        QCOMPARE(grid.RowCount(), 5);
        const std::vector<std::pair<std::string, std::string>> rankPage = {
            {"3", "1"}, {"7", "1"}, {"12", "2"}, {"1", "1"}};
        for (int row = 1; row <= 4; ++row) {
            QCOMPARE(grid.Cell(ResultRow::Rank, row), rankPage[row - 1].first);
            QCOMPARE(grid.Cell(ResultRow::Page, row), rankPage[row - 1].second);
            QCOMPARE(grid.Cell(ResultRow::Url, row),
                     std::string("<a href=\"http://fox.test\">fox.test</a>"));
        }
        // beta's engine cell holds its name in a comment, then a link to the server root.
        QCOMPARE(grid.Cell(ResultRow::SearchEngine, 4),
                 "<!--beta--><a href=\"" + fixture.Server().Url("/") + "\">beta</a>");
        // Row 3 is rank 12, and its search term cell holds the request for the second page.
        QVERIFY(grid.Cell(ResultRow::SearchTerm, 3).find("first=11") != std::string::npos);
        QCOMPARE(window->Progress().Caption(), QString("Done... 100%"));
        QCOMPARE(window->Progress().Position(), 100);
        QVERIFY(Go(*window)->isEnabled());
        QVERIFY(list->isEnabled());
        QVERIFY(!Child<QPushButton>(*window, "JvXPButton2")->isEnabled());
    }

    void enterRunsWhileGoIsEnabled() {
        WindowFixture fixture;
        std::atomic<int> requests{0};
        fixture.Server().Server().Get("/Alpha",
                                      [&](const httplib::Request&, httplib::Response& response) {
                                          ++requests;
                                          response.set_content(ResultPage(1, 10, {2}), "text/html");
                                      });
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* term = Child<QComboBox>(*window, "LUCombo1");
        // With Go disabled, Return starts nothing.
        QTest::keyClick(term, Qt::Key_Return);  // Go disabled: nothing
        QCOMPARE(window->Running(), false);
        Type(*window, "LUCombo1", "fox");
        Type(*window, "LUCombo2", "fox.test");
        // Depth 5 fits on one page, so exactly one request is made.
        Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(5);
        QSignalSpy finished(window.get(), &MainWindow::RunFinished);
        QTest::keyClick(term, Qt::Key_Return);
        QVERIFY(finished.wait(15000));
        QCOMPARE(requests.load(), 1);
        QCOMPARE(window->Results().Grid().Cell(ResultRow::Rank, 1), std::string("2"));
    }

    void stopDuringASlowRequestEndsAfterThatPage() {
        WindowFixture fixture;
        std::atomic<int> requests{0};
        std::atomic<bool> inFlight{false};
        fixture.Server().Server().Get(
            "/Alpha", [&](const httplib::Request&, httplib::Response& response) {
                ++requests;
                inFlight = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                response.set_content(ResultPage(1, 10, {4}), "text/html");
            });
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        Child<QListWidget>(*window, "engineList")->item(1)->setSelected(true);
        Type(*window, "LUCombo1", "fox");
        Type(*window, "LUCombo2", "fox.test");
        QSignalSpy finished(window.get(), &MainWindow::RunFinished);
        QTest::mouseClick(Go(*window), Qt::LeftButton);
        // Waits until the server has the request before pressing Stop.
        QTRY_VERIFY_WITH_TIMEOUT(inFlight.load(), 5000);

        // The window answers while the request is under way, and Stop returns at once.
        QTest::mouseClick(Child<QPushButton>(*window, "JvXPButton2"), Qt::LeftButton);
        // Stop returns at once while the request goes on, so the run has not ended yet.
        QVERIFY(window->Running());
        QVERIFY(finished.wait(15000));
        QCOMPARE(requests.load(), 1);  // beta makes no request
        // The page that was under way is still read and shown.
        QCOMPARE(window->Results().Grid().Cell(ResultRow::Rank, 1), std::string("4"));
        QCOMPARE(window->Progress().Caption(), QString("Done... 100%"));
    }

    void aBlockedEngineIsMarkedInTheListAndTheNextEngineRuns() {
        WindowFixture fixture;
        fixture.Server().Server().Get("/Alpha",
                                      [](const httplib::Request&, httplib::Response& response) {
                                          // Alpha always answers 429, which must mark it as
                                          // blocked without ending the run.
                                          response.status = 429;
                                          response.set_content("slow down", "text/plain");
                                      });
        fixture.Server().Server().Get("/beta",
                                      [](const httplib::Request&, httplib::Response& response) {
                                          response.set_content(ResultPage(1, 10, {5}), "text/html");
                                      });
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        auto* list = Child<QListWidget>(*window, "engineList");
        list->item(1)->setSelected(true);
        Type(*window, "LUCombo1", "fox");
        Type(*window, "LUCombo2", "fox.test");
        Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(10);
        QSignalSpy finished(window.get(), &MainWindow::RunFinished);
        QTest::mouseClick(Go(*window), Qt::LeftButton);
        QVERIFY(finished.wait(15000));

        QVERIFY2(list->item(0)->toolTip().contains("blocked (HTTP 429)"),
                 qPrintable(list->item(0)->toolTip()));
        // beta ran without trouble, so its item has no tooltip.
        QVERIFY(list->item(1)->toolTip().isEmpty());
        QCOMPARE(window->Results().Grid().Cell(ResultRow::Rank, 1), std::string("5"));
        QCOMPARE(window->Progress().Caption(), QString("Done... 100%"));
        // A refill of the list keeps the mark.
        window->FillEngineList();
        QVERIFY(list->item(0)->toolTip().contains("blocked"));
    }

    void anAbandonedRunShowsItsErrorAndLeavesTheWindowIdle() {
        WindowFixture fixture;
        WriteThreeEngines(fixture);
        // The retry count is set to text before the window reads the settings, so the run cannot
        // go ahead.
        SettingsStore(fixture.SettingsFile()).Write(kNetworkKey, "HTTPRetryTimes", "often");
        auto window = fixture.OpenWindow();
        Type(*window, "LUCombo1", "fox");
        Type(*window, "LUCombo2", "fox.test");
        QSignalSpy finished(window.get(), &MainWindow::RunFinished);
        QTest::mouseClick(Go(*window), Qt::LeftButton);
        QVERIFY(finished.wait(15000));
        // Exactly one error is recorded, and it names the value that was rejected.
        QCOMPARE(ErrorBox::Recorded().size(), 1);
        QVERIFY(ErrorBox::Recorded()[0].contains("often"));
        QVERIFY(Go(*window)->isEnabled());
        QVERIFY(!Child<QPushButton>(*window, "JvXPButton2")->isEnabled());
    }

    void closingDuringARunEndsTheTransferAndTheRun() {
        WindowFixture fixture;
        std::mutex mutex;
        std::condition_variable release;
        bool released = false;
        std::atomic<bool> inFlight{false};
        fixture.Server().Server().Get(
            "/Alpha", [&](const httplib::Request&, httplib::Response& response) {
                inFlight = true;
                std::unique_lock lock(mutex);
                // The predicate covers a release that comes before the wait starts, as well as
                // spurious wakeups.
                release.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
                response.set_content(ResultPage(1, 10, {1}), "text/html");
            });
        WriteThreeEngines(fixture);
        auto window = fixture.OpenWindow();
        Type(*window, "LUCombo1", "fox");
        Type(*window, "LUCombo2", "fox.test");
        QTest::mouseClick(Go(*window), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(inFlight.load(), 5000);

        const auto start = std::chrono::steady_clock::now();
        // Closing must not wait for the held request, so it has to return well under the 10-second
        // hold.
        QVERIFY(window->close());
        QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
        QVERIFY(!window->Running());
        // The window ends idle and holds no result, and its layout is still saved to FORM.INI.
        QVERIFY(!window->Results().HoldsResult());
        QVERIFY(std::filesystem::exists(fixture.ExeFolder() / "FORM.INI"));
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so that the handler's predicate sees it. The notify then lets
            // the handler return before the server is torn down.
            released = true;
        }
        release.notify_all();
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::MainWindowTest)
#include "main_window_test.moc"
