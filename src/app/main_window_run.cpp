// The search run as the window drives it: Go starts the run on a worker thread, whose
// reports come back as queued calls, in the order made; Stop asks it to end after the
// page in flight.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "app/engine_pane.h"
#include "app/error_box.h"
#include "app/history_combo.h"
#include "app/main_window.h"
#include "app/progress_caption_bar.h"
#include "app/result_table_model.h"
#include "app/run_report_queue.h"
#include "results/result_row.h"

namespace ks {

// Runs on the worker thread; hands every report to the window's thread.
class WindowRunObserver : public RunObserver {
public:
    explicit WindowRunObserver(MainWindow* window) : m_window(window) {}

    void SetCaption(const std::string& caption) override {
        Post([window = m_window, caption] { window->RunCaption(caption); });
    }
    void SetProgress(int position) override {
        Post([window = m_window, position] { window->RunProgress(position); });
    }
    void ResultFound(const ResultHit& hit) override {
        Post([window = m_window, hit] { window->RunResult(hit); });
    }
    void EngineStarted(const std::string& name) override {
        Post([window = m_window, name] {
            window->m_enginePane->ClearEngineProblem(QString::fromStdString(name));
        });
    }
    void EngineFailed(const EngineProblem& problem) override {
        Post([window = m_window, problem] {
            window->m_enginePane->MarkEngineProblem(QString::fromStdString(problem.engine),
                                                    QString::fromStdString(ProblemText(problem)));
        });
    }

private:
    template <typename Call>
    void Post(Call&& call) {
        m_window->m_reports->Post(std::forward<Call>(call));
    }

    MainWindow* m_window;
};

SearchInputs MainWindow::CurrentInputs() const {
    SearchInputs inputs;
    inputs.term = m_termBox->currentText().toStdString();
    inputs.site = m_urlBox->currentText().toStdString();
    inputs.depth = m_depthBox->value();
    inputs.anyMatch = m_anyMatch->isChecked();
    for (const QString& name : m_enginePane->SelectedEngines())
        inputs.engines.push_back(name.toStdString());
    return inputs;
}

void MainWindow::JvXPButton1Click() {
    if (m_running) return;
    SearchInputs inputs = CurrentInputs();

    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
    m_running = true;
    m_cleared.reset();  // a run's rows would mix with the cleared ones
    SetBusy(true);
    m_stopButton->setEnabled(true);
    m_worker = std::thread([this, inputs = std::move(inputs)] {
        WindowRunObserver observer(this);
        std::string error;
        try {
            m_session->Run(inputs, observer);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        m_reports->Post([this, error] { RunEnded(error); });
    });
}

void MainWindow::JvXPButton2Click() {
    m_session->Stop();
    UpdateResultCommands();
    RestoreCursor();
}

void MainWindow::RestoreCursor() {
    if (!m_busyCursor) return;
    m_busyCursor = false;
    QApplication::restoreOverrideCursor();
}

void MainWindow::RunCaption(const std::string& caption) {
    m_progress->SetCaption(QString::fromStdString(caption));
}

void MainWindow::RunProgress(int position) { m_progress->SetPosition(position); }

void MainWindow::RunResult(const ResultHit& hit) {
    m_results->AddResultRow(MakeResultRow(hit, TodayShortDate()));
}

void MainWindow::RunEnded(const std::string& error) {
    if (!m_running) return;  // closing ended it already
    if (m_worker.joinable()) m_worker.join();
    FinishRun();
    // An abandoned run still returns the window to its idle state, so that the user can
    // go on after the error box.
    if (!error.empty()) ErrorBox::Show(this, QString::fromStdString(error));
}

void MainWindow::FinishRun() {
    m_running = false;
    SetBusy(false);
    m_stopButton->setEnabled(false);
    UpdateResultCommands();
    RestoreCursor();
    emit RunFinished();
}

}  // namespace ks
