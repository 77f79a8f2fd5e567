// Shows the window after a search against a local server and photographs the X screen
// with ImageMagick's import: run under xvfb-run by tools/screenshot.sh.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <iostream>

#include "app/engine_pane.h"
#include "app/result_table_model.h"
#include "app/result_view.h"
#include "support/local_engine.h"
#include "window_fixture.h"

int main(int argc, char** argv) {
    using namespace ks;
    using namespace ks::test;
    // Exit code 2 is used only for a wrong command line; 1 means the run or the capture failed.
    if (argc != 2) {
        std::cerr << "usage: window_screenshot OUTPUT.png\n";
        return 2;
    }
    QApplication app(argc, argv);
    WindowFixture fixture;
    for (const char* name : {"/Falcon", "/Merlin", "/Osprey"}) {
        const std::string engine = name;
        fixture.Server().Server().Get(
            name, [engine](const httplib::Request& request, httplib::Response& response) {
                // Only requests for a later page carry the "first" parameter, so its presence
                // tells the two pages apart.
                const bool second = request.has_param("first");
                // Each of the three names has six letters, so every engine gets the same numbers:
                // 6 % 5 + 1 = 2, giving {2, 8} on the first page, and 11 + 6 % 7 = 17 on the
                // second.
                const int shift = static_cast<int>(engine.size());
                response.set_content(second ? ResultPage(11, 10, {11 + shift % 7})
                                            : ResultPage(1, 10, {shift % 5 + 1, 8}),
                                     "text/html");
            });
    }
    std::vector<WindowFixture::Engine> engines;
    for (const auto& [name, country] : std::vector<std::pair<std::string, std::string>>{
             {"Falcon", "Canada"}, {"Merlin", "Germany"}, {"Osprey", "United Kingdom"}}) {
        engines.push_back({LocalEngine(fixture.Server(), name), country,
                           name + ", ten results a page; later pages are asked for by result "
                                  "offset (first=11, 21, ...). A local test engine."});
    }
    fixture.WriteEngines(engines);
    // Written before OpenWindow, so the window reads these grid columns and list items when it
    // starts.
    WriteFile(fixture.ExeFolder() / "FORM.INI",
              "[ZephrURLGrid]\nCol0=72\nCol1=44\nCol2=44\nCol3=80\nCol4=96\nCol5=150\n"
              "[ZephrST]\nItem1=red fox\nItem2=arctic fox\n[ZephrURL]\nItem1=fox.test\n");

    auto window = fixture.OpenWindow();
    window->Engines().EngineList()->selectAll();
    Child<QComboBox>(*window, "LUCombo1")->setEditText("red fox");
    Child<QComboBox>(*window, "LUCombo2")->setEditText("fox.test");
    Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(20);
    // The spy is created before the click, so a RunFinished emitted early is still caught.
    QSignalSpy finished(window.get(), &MainWindow::RunFinished);
    window->JvXPButton1Click();
    // If the run has not finished after twenty seconds, the program gives up with status 1 and
    // takes no picture.
    if (!finished.wait(20000)) {
        std::cerr << "the run did not end\n";
        return 1;
    }
    // Sorted by engine, descending, then by rank: the header shows both keys.
    window->Results().ClickHeader(ResultRow::SearchEngine, false);
    window->Results().ClickHeader(ResultRow::SearchEngine, false);
    window->Results().ClickHeader(ResultRow::Rank, true);
    window->Grid().selectRow(1);
    // The half second lets the sort and the row selection repaint before the screen is captured.
    QTest::qWait(500);
    // import -window root captures the whole X screen into the file named on the command line; any
    // nonzero status becomes exit code 1.
    const int status = QProcess::execute("import", {"-window", "root", argv[1]});
    window->close();
    return status == 0 ? 0 : 1;
}
