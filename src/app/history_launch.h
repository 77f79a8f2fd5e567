#pragma once

class QMenu;

namespace ks {

class HistoryWindow;
class MainWindow;

// "Rank History..." (Ctrl+H) and "Track This Search" (Ctrl+T) on `menu`.
void AddHistoryCommands(MainWindow& window, QMenu& menu);

// The main window's rank history window, made on first use over TRACKING.DB in the data
// folder, shown and raised. Throws SqliteError when the database cannot be opened.
HistoryWindow& ShowRankHistory(MainWindow& window);

// Adds the main window's term, site, depth, match rule and selected engines to the
// tracking list and shows them in the rank history; with an input missing, the add dialog
// opens with what there is.
void TrackCurrentSearch(MainWindow& window);

}  // namespace ks
