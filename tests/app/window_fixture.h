#pragma once

#include <QList>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "scripts/engine_script.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

class QAction;
class QWidget;

namespace ks::test {

// What a window test stands on: a settings file whose folders point into a fresh temporary
// folder, a catalogue of engines served by a local HTTP server, links recorded instead of
// opened and errors recorded instead of shown.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    // Writes the catalogue: each engine with its country and notes.
    struct Engine {
        EngineScript script;
        std::string country;
        std::string notes;
    };
    void WriteEngines(const std::vector<Engine>& engines);

    // A window on the fixture's files, shown and exposed.
    std::unique_ptr<MainWindow> OpenWindow();
    // The same with the catalogue in the data folder, as the user has it: with the user
    // engines of DataFolder()/engines over it.
    std::unique_ptr<MainWindow> OpenWindowOnDataFolder();
    std::filesystem::path DataFolder() const { return m_dir / "data"; }

    std::filesystem::path SettingsFile() const { return m_dir / "settings.ini"; }
    std::filesystem::path ExeFolder() const { return m_dir.Path(); }
    HttpServer& Server() { return m_server; }
    const QList<QUrl>& OpenedLinks() const { return m_opened; }

private:
    std::unique_ptr<MainWindow> Show(std::unique_ptr<MainWindow> window);

    TempDir m_dir;
    HttpServer m_server;
    QList<QUrl> m_opened;
};

// The menu command of `window` with that caption; fails the test when there is none.
QAction* MenuCommand(MainWindow& window, const QString& caption);

// Adds one hit of engine "Alpha" for fox.test at `rank` on page 1 to the window's grid.
void AddSampleHit(MainWindow& window, int rank, const std::string& term);

// The child of `window` with that object name; fails the test when there is none.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    if (!child) throw std::runtime_error(std::string("no child named ") + name);
    return child;
}

}  // namespace ks::test
