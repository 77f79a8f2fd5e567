#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "export/print_settings.h"
#include "platform/folder_settings.h"
#include "results/result_grid.h"
#include "search/run_session.h"

class QAction;
class QDialog;
class QMenu;
class QCheckBox;
class QKeyEvent;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace ks {

class BottomPanel;
class Catalogue;
class EnginePane;
class HistoryCombo;
class ProgressCaptionBar;
class ResultTableModel;
class ResultView;
class RunReportQueue;
struct ResultHit;

// The program's main window: the engine pane on the left; the inputs, the progress bar
// and the results grid on the right; the engine notes and the hint banner across the
// bottom. A run goes on a worker thread; what it reports arrives here as queued calls, in
// order, so the window answers throughout.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Resolves the folder settings (writing defaults back; throws when they cannot be
    // written) and reads the window placement from FORM.INI.
    explicit MainWindow(SessionFiles files = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    RunSession& Session() { return *m_session; }
    const FolderSettings& Folders() const { return m_folders; }
    ResultTableModel& Results() { return *m_results; }
    ResultView& Grid() { return *m_grid; }
    EnginePane& Engines() { return *m_enginePane; }
    ProgressCaptionBar& Progress() { return *m_progress; }
    BottomPanel& Bottom() { return *m_bottom; }
    bool Running() const { return m_running; }
    // The term, site, depth, match rule and selected engines as the inputs show them now.
    SearchInputs CurrentInputs() const;
    // The start-up check found no catalogue and none could be fetched: the program ends
    // without showing the window.
    bool TerminateRequested() const { return m_terminateRequested; }
    std::filesystem::path FormIniFile() const;

    // The Go rule, then the focused engine's link and notes.
    void UpdateEngineSelection();
    // Enables the commands that need results exactly when the grid holds one.
    void UpdateResultCommands();
    // Where results never saved nor exported are kept when the window closes.
    std::filesystem::path RecoveryFile() const;
    void FillEngineList();
    void SetBusy(bool busy);

public slots:
    void JvXPButton1Click();  // Go
    void JvXPButton2Click();  // Stop
    void JvXPButton3Click();  // Update Scripts...
    void Open2Click();
    void Save2Click();
    void ClearResults2Click();
    // A results file handed over by a later start: the window comes forward and opens it
    // as File > Open would (an empty name only brings the window forward).
    void OpenHandedFile(const QString& file);
    // Puts back what the last Clear Results emptied, until the next run or open.
    void UndoClearResults();
    // The results a window closed without saving, kept in the recovery file.
    void ReopenUnsavedResults();
    void Export2Click();
    void Print2Click();
    void Preview2Click();
    void PageSetup2Click();
    void Help1Click();
    void Tutorials1Click();
    void Support1Click();
    void About1Click();
    void DemoClick();

signals:
    // The run has ended and the window is idle again.
    void RunFinished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class WindowRunObserver;

    QWidget* BuildInputPanel();
    void BuildLayout();
    void BuildMenus();
    QAction* AddFileCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                            void (MainWindow::*handler)());
    void FormShow();
    // The script presence check of the construction.
    void CheckScripts();
    // The update dialog, then the engine list from the catalogue it may have replaced.
    void ShowUpdateForm(bool autoRun);
    void FormKeyPress(const QKeyEvent& key);
    void RestorePlacement();
    void SavePersistentState();
    void OpenWebPage(const char* settingName);
    // Runs `dialog` modally with the banner detached.
    void ShowModal(QDialog& dialog);
    // Reads a results file into the grid, which stays as it was on a failure.
    void LoadResults(const QString& file, bool unsaved);
    // Open: unsaved results it replaces go to the recovery file first.
    void OpenResultsFile(const QString& file);
    // Writes results never saved nor exported to the recovery file; at close.
    void KeepUnsavedResults();
    void UpdateUnsavedCommands();
    // The grid as shown: its cells with the view's column widths.
    ResultGrid GridWithViewWidths() const;
    // The system's printer, or a PDF file in the export folder when it has none.
    QPrinter& Printer();

    // Called on the window's thread, in the order the run reported them.
    void RunCaption(const std::string& caption);
    void RunProgress(int position);
    void RunResult(const ResultHit& hit);
    void RunEnded(const std::string& error);
    void FinishRun();
    void RestoreCursor();

    std::unique_ptr<RunSession> m_session;
    FolderSettings m_folders;
    Catalogue* m_catalogue = nullptr;  // the session's, from the first show to the close
    bool m_shown = false;
    bool m_bannerAttached = true;
    bool m_running = false;
    bool m_busyCursor = false;
    bool m_restoreMaximized = false;
    bool m_terminateRequested = false;
    // The histories and column widths were read from FORM.INI at the first show.
    bool m_inputStateLoaded = false;
    std::thread m_worker;
    RunReportQueue* m_reports = nullptr;
    PrintSettings m_printSettings;
    std::unique_ptr<QPrinter> m_printer;
    // What the last Clear Results emptied, and whether it was unsaved.
    struct ClearedResults {
        ResultGrid grid;
        bool unsaved = false;
    };
    std::optional<ClearedResults> m_cleared;

    EnginePane* m_enginePane = nullptr;
    HistoryCombo* m_termBox = nullptr;
    HistoryCombo* m_urlBox = nullptr;
    QSpinBox* m_depthBox = nullptr;
    QCheckBox* m_anyMatch = nullptr;
    QPushButton* m_goButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_updateScriptsButton = nullptr;
    ProgressCaptionBar* m_progress = nullptr;
    ResultTableModel* m_results = nullptr;
    ResultView* m_grid = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    BottomPanel* m_bottom = nullptr;

    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_clearResults = nullptr;
    QAction* m_undoClear = nullptr;
    QAction* m_reopenUnsaved = nullptr;
    QAction* m_export = nullptr;
    QAction* m_print = nullptr;
    QAction* m_preview = nullptr;
    QAction* m_pageSetup = nullptr;
};

}  // namespace ks
