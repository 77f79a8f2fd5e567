/*
 * Sets up the scratch world for window tests and builds windows on it. The constructor points the
 * settings into the temporary folder and swaps link opening and error boxes for recorders; the
 * destructor undoes both swaps. WriteEngines writes the catalogue that OpenWindow then loads, and
 * every window comes back shown and exposed, so tests can send it input at once. MenuCommand and
 * AddSampleHit then act on a window through its menu bar and its grid.
 */
#include "window_fixture.h"

#include <QMenuBar>
#include <QTest>

#include "app/error_box.h"
#include "app/link_opener.h"
#include "app/result_table_model.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "results/result_row.h"
#include "scripts/catalogue.h"

namespace ks::test {

WindowFixture::WindowFixture() {
    SettingsStore settings = SettingsStore::OpenOrCreate(SettingsFile(), ShippedSettingsFile());
    settings.Write(kFileLocationsKey, "ExeFolder", m_dir.Path().string() + "/");
    settings.Write(kFileLocationsKey, "KSExportFolder", m_dir.Path().string());
    // A five second read timeout and no retries make a failing request fail fast instead of
    // stalling the test.
    settings.Write(kNetworkKey, "HTTPReadTimeout", "5000");
    settings.Write(kNetworkKey, "HTTPRetryTimes", "0");
    // The lambda captures this, so the destructor must clear the opener before the fixture and
    // m_opened are gone.
    LinkOpener::SetOpenerForTests([this](const QUrl& url) { m_opened.append(url); });
    ErrorBox::SetRecording(true);
}

WindowFixture::~WindowFixture() {
    LinkOpener::SetOpenerForTests({});
    ErrorBox::SetRecording(false);
}

void WindowFixture::WriteEngines(const std::vector<Engine>& engines) {
    std::vector<EngineRecord> records;
    for (const Engine& engine : engines)
        records.push_back({engine.script, engine.country, engine.notes, "", ""});
    WriteCatalogue(m_dir / "SE3.DAT", records);
}

std::unique_ptr<MainWindow> WindowFixture::OpenWindow() {
    return Show(std::make_unique<MainWindow>(SessionFiles{SettingsFile(), m_dir / "SE3.DAT"}));
}

std::unique_ptr<MainWindow> WindowFixture::OpenWindowOnDataFolder() {
    SettingsStore(SettingsFile())
        .Write(kFileLocationsKey, "DataFolder", DataFolder().string() + "/");
    std::filesystem::create_directories(DataFolder());
    std::filesystem::copy_file(m_dir / "SE3.DAT", DataFolder() / kCatalogueFileName,
                               std::filesystem::copy_options::overwrite_existing);
    // No catalogue path is given here, so the window has to find the copy placed in the data
    // folder just above.
    return Show(std::make_unique<MainWindow>(SessionFiles{SettingsFile(), {}}));
}

std::unique_ptr<MainWindow> WindowFixture::Show(std::unique_ptr<MainWindow> window) {
    window->show();
    // Throws rather than using QVERIFY, because QVERIFY cannot fail from a function that returns a
    // value.
    if (!QTest::qWaitForWindowExposed(window.get())) throw std::runtime_error("window not shown");
    return window;
}

QAction* MenuCommand(MainWindow& window, const QString& caption) {
    // Captions include the & mnemonic, and the first action with that exact text wins.
    for (QAction* action : window.menuBar()->findChildren<QAction*>())
        if (action->text() == caption) return action;
    throw std::runtime_error("no command " + caption.toStdString());
}

void AddSampleHit(MainWindow& window, int rank, const std::string& term) {
    window.Results().AddResultRow(MakeResultRow(
        {rank, 1, "fox.test", term, "http://se.test/?q=x", "Alpha", "http://se.test/"},
        "12/05/2024"));
}

}  // namespace ks::test
