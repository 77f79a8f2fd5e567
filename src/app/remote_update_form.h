#pragma once

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "update/script_update.h"

class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace ks {

class SettingsStore;

// The script update dialog: "Run" fetches the engine catalogue from the update server into
// the data folder, with a progress bar and a log of status lines. The run goes on a worker
// thread and reports back as queued calls, so the dialog answers throughout; Esc during a
// run closes it once the run has ended. With AutoRun set it runs by itself 2000 ms after
// it is shown and then closes.
class TRemoteUpdateForm : public QDialog {
    Q_OBJECT
public:
    // `settings` is used by the run's thread while a run lasts, and by nothing else then.
    TRemoteUpdateForm(QWidget* owner, SettingsStore& settings, std::filesystem::path dataFolder);
    ~TRemoteUpdateForm() override;

    // Set before showing: the dialog runs the update by itself and closes.
    void SetAutoRun(bool autoRun) { m_autoRun = autoRun; }
    bool AutoRun() const { return m_autoRun; }

    QPushButton* RunButton() const { return m_runButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QStringList LogLines() const;
    bool Running() const { return m_running; }

public slots:
    void RunButtonClick();
    // Esc and Close: at once when idle, after the run when one is going on.
    void reject() override;

signals:
    // A run has ended and the dialog is idle again.
    void RunFinished(UpdateOutcome outcome);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FormUpdateObserver;

    void Timer1Timer();
    void AddLogLine(const QString& line);
    // Called on the dialog's thread once the worker is done.
    void RunEnded(UpdateOutcome outcome, const std::string& settingsError);
    void SetIdle(bool idle);
    void RestoreCursor();

    SettingsStore& m_settings;
    std::filesystem::path m_dataFolder;
    QPushButton* m_runButton;
    QPushButton* m_closeButton;
    QProgressBar* m_progress;
    QTextEdit* m_log;
    QTimer* m_timer;

    bool m_autoRun = false;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    bool m_busyCursor = false;
    bool m_closeWhenDone = false;
};

}  // namespace ks
