/*
 * Wires the rank history commands into the main window's menu. Both menu actions run through
 * Guarded, so a thrown exception, such as a database that will not open, ends in an error box.
 * ShowRankHistory keeps one history window as a direct child of the main window.
 * TrackCurrentSearch shows that window first, then either adds items straight away or asks for
 * them through TrackDialog.
 */
#include "app/history_launch.h"

#include <QDateTime>
#include <QListWidget>
#include <QMenu>

#include "app/engine_pane.h"
#include "app/error_box.h"
#include "app/history_window.h"
#include "app/main_window.h"
#include "app/track_dialog.h"

namespace ks {
namespace {

// Runs `command`, showing a failure in the error box rather than unwinding through the
// menu's signal.
template <typename Command>
void Guarded(MainWindow& window, Command command) {
    try {
        command();
    } catch (const std::exception& error) {
        ErrorBox::Show(&window, QString::fromUtf8(error.what()));
    }
}

}  // namespace

void AddHistoryCommands(MainWindow& window, QMenu& menu) {
    QAction* history = menu.addAction("Rank &History...");
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    QObject::connect(history, &QAction::triggered, &window,
                     [&window] { Guarded(window, [&] { ShowRankHistory(window); }); });
    QAction* track = menu.addAction("&Track This Search");
    track->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    QObject::connect(track, &QAction::triggered, &window,
                     [&window] { Guarded(window, [&] { TrackCurrentSearch(window); }); });
}

HistoryWindow& ShowRankHistory(MainWindow& window) {
    // The existing window is found among the direct children, so a second call reuses it instead
    // of making another.
    auto* history = window.findChild<HistoryWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!history) {
        const std::filesystem::path data(window.Folders().DataFolder);
        // The data folder may not exist yet; create_directories does nothing when it already does.
        std::filesystem::create_directories(data);
        history = new HistoryWindow(window.Session(), data / kTrackingFileName,
                                    window.FormIniFile(), &window);
    }
    history->show();
    history->raise();
    history->activateWindow();
    return *history;
}

void TrackCurrentSearch(MainWindow& window) {
    const SearchInputs inputs = window.CurrentInputs();
    HistoryWindow& history = ShowRankHistory(window);
    const bool complete = !inputs.term.empty() && !inputs.site.empty() && !inputs.engines.empty();
    if (complete) {
        std::vector<TrackItem> items;
        // Makes one item per selected engine, all sharing the term, site and depth. The stored
        // flag is the inverse of anyMatch, and the time is now in seconds.
        for (const std::string& engine : inputs.engines)
            items.push_back({inputs.term, inputs.site, engine, inputs.depth, !inputs.anyMatch,
                             QDateTime::currentSecsSinceEpoch()});
        history.AddItems(items);
        return;
    }
    TrackDialog dialog(window.Session().OpenCatalogue(), &history);
    dialog.SetInputs(QString::fromStdString(inputs.term), QString::fromStdString(inputs.site),
                     inputs.depth, inputs.anyMatch);
    if (dialog.exec() == QDialog::Accepted)
        history.AddItems(dialog.Items(QDateTime::currentSecsSinceEpoch()));
}

}  // namespace ks
