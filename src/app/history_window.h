#pragma once

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "tracking/tracking_db.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;

namespace ks {

class HistoryFilterModel;
class HistoryTableModel;
class RankChart;
class RunReportQueue;
class RunSession;

// "Rank History": the tracking list as a table with each item's movement, a chart of the
// selected items' ranks over time, the last run's alerts, and the commands that manage and
// run the list. A run goes on a worker thread; each check lands in the table as it ends.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // Opens (creating when missing) the tracking database `dbFile`; throws SqliteError.
    // The window's size and splitter are kept in `formIni`.
    HistoryWindow(RunSession& session, std::filesystem::path dbFile, std::filesystem::path formIni,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    HistoryTableModel& Table() { return *m_model; }
    HistoryFilterModel& Filter() { return *m_filter; }
    QTableView& View() { return *m_view; }
    RankChart& Chart() { return *m_chart; }
    QListWidget& Alerts() { return *m_alerts; }
    bool Running() const { return m_worker.joinable(); }

    // The rows and the alerts from the database.
    void Reload();
    void AddItems(const std::vector<TrackItem>& items);
    // Removes the selected rows' items from the list; their history stays.
    void RemoveSelected();
    // The chart's time range: the last `days` days, or everything for 0.
    void SetRangeDays(int days);
    // The selected rows' items, in the table's order.
    std::vector<TrackItem> SelectedItems() const;

    void RunNow();
    void StopRun();

    // `track run` on this window's list every `seconds`, through the same code as
    // `track schedule`; the text tells the user what was done, with the crontab line to add
    // where there is no systemd user instance. Throw Error.
    QString ScheduleRuns(int64_t seconds);
    QString UnscheduleRuns();

    // By the file's extension; throw Error.
    void ExportTable(const std::string& path) const;
    void ExportSelectedHistory(const std::string& path) const;
    // .png or .svg.
    void SaveChart(const std::string& path);

signals:
    // A run has ended and the window is idle again.
    void RunFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Also when the main window closes and takes this one with it.
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildCommands();
    void AskAndAdd();
    void AskAndSchedule();
    QMenu* BuildExportMenu();
    // Asks for a file with `filters` and hands it to `write`; errors go to the error box.
    void AskAndSave(const QString& caption, const QString& filters,
                    const std::function<void(const std::string&)>& write);
    void UpdateChart();
    void UpdateCommands();
    void ShowAlerts();
    void CheckEnded(const CheckRecord& check, size_t done, size_t total);
    void RunEnded(const std::string& error);
    void EndRunAndWait();
    void RestorePlacement();
    void SavePlacement();

    RunSession& m_session;
    TrackingDb m_db;
    std::filesystem::path m_formIni;
    int m_rangeDays = 30;

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    RunReportQueue* m_reports;

    HistoryTableModel* m_model;
    HistoryFilterModel* m_filter;
    QListWidget* m_alerts = nullptr;
    QLineEdit* m_filters[3] = {};
    QComboBox* m_range = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_export = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_view = nullptr;
    RankChart* m_chart = nullptr;
};

}  // namespace ks
