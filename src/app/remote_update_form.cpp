/*
 * Runs the remote script update in a small dialog of fixed size. The Run button, or with m_autoRun
 * the single-shot timer after the dialog opens, checks for a host, sets a wait cursor and starts
 * RunScriptUpdate on a worker thread. FormUpdateObserver queues log lines and progress back to the
 * dialog's thread. RunEnded joins the worker, restores the controls and emits RunFinished. While
 * m_running is set, reject defers closing through m_closeWhenDone and closeEvent ignores it.
 */
#include "app/remote_update_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/error_box.h"
#include "app/help_pages.h"
#include "platform/errors.h"
#include "platform/settings_store.h"

namespace ks {

namespace {
// The delay between the dialog opening and an automatic run.
constexpr int kAutoRunDelayMs = 2000;
}

// Runs on the worker thread; hands every report to the dialog's thread.
class FormUpdateObserver : public UpdateObserver {
public:
    explicit FormUpdateObserver(TRemoteUpdateForm* form) : m_form(form) {}

    // The line is captured by value, since the worker's string may be gone when the queued call
    // runs.
    void AddLogLine(const std::string& line) override {
        Post([form = m_form, line] { form->AddLogLine(QString::fromStdString(line)); });
    }
    void SetProgress(int percent) override {
        Post([form = m_form, percent] { form->m_progress->setValue(percent); });
    }

private:
    template <typename Call>
    void Post(Call&& call) {
        // The call is queued so that it runs on the form's thread, because Qt widgets may only be
        // touched there.
        QMetaObject::invokeMethod(m_form, std::forward<Call>(call), Qt::QueuedConnection);
    }

    TRemoteUpdateForm* m_form;
};

TRemoteUpdateForm::TRemoteUpdateForm(QWidget* owner, SettingsStore& settings,
                                     std::filesystem::path dataFolder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_settings(settings),
      m_dataFolder(std::move(dataFolder)),
      m_runButton(new QPushButton("Run", this)),
      m_closeButton(new QPushButton("Close", this)),
      m_progress(new QProgressBar(this)),
      m_log(new QTextEdit(this)),
      m_timer(new QTimer(this)) {
    setWindowTitle("Remote Script Update");
    setFixedSize(268, 143);

    m_runButton->setDefault(true);
    m_runButton->setFocus();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setFormat("%p%");
    m_progress->setAlignment(Qt::AlignCenter);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_runButton);
    buttons->addWidget(m_closeButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_log, 1);

    m_timer->setSingleShot(true);
    m_timer->setInterval(kAutoRunDelayMs);
    connect(m_timer, &QTimer::timeout, this, &TRemoteUpdateForm::Timer1Timer);
    connect(m_runButton, &QPushButton::clicked, this, &TRemoteUpdateForm::RunButtonClick);
    connect(m_closeButton, &QPushButton::clicked, this, &TRemoteUpdateForm::reject);
}

TRemoteUpdateForm::~TRemoteUpdateForm() {
    // A dialog destroyed during a run (the program closing) ends the transfer in flight.
    m_cancel = true;
    // The join comes before the members are destroyed, so the worker never reads a destroyed
    // m_settings or m_cancel.
    if (m_worker.joinable()) m_worker.join();
    RestoreCursor();
}

QStringList TRemoteUpdateForm::LogLines() const {
    // An empty document would split into one empty line, so none is returned instead.
    if (m_log->document()->isEmpty()) return {};
    return m_log->toPlainText().split('\n');
}

void TRemoteUpdateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from the task bar, not opened
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // An automatic run keeps Run and Close disabled from the moment the dialog opens, before the
    // timer fires.
    if (m_autoRun) SetIdle(false);
    m_timer->start();
}

// The timer starts on every non-spontaneous show, but it does nothing here unless m_autoRun is
// set.
void TRemoteUpdateForm::Timer1Timer() {
    if (m_autoRun) RunButtonClick();
}

void TRemoteUpdateForm::RunButtonClick() {
    // A second click, or the timer, is ignored while a run is going.
    if (m_running) return;
    if (m_settings.Read(kNetworkKey, "FTPHost").empty()) {
        // The shipped settings name no server: say which setting does, rather than let the
        // connection fail for want of a host.
        ErrorBox::Show(this, QString::fromStdString("No update server is set. Fill in " +
                                                    m_settings.Describe(kNetworkKey, "FTPHost") +
                                                    " with the server's name."));
        // This re-enables the buttons that an automatic run disabled in showEvent.
        SetIdle(true);
        if (m_autoRun || m_closeWhenDone) reject();
        return;
    }
    // Override cursors stack, so the cursor is set only once here and RestoreCursor undoes it only
    // once.
    if (!m_busyCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
    m_progress->setValue(0);
    SetIdle(false);
    m_log->clear();
    m_running = true;
    m_cancel = false;
    // A finished worker whose RunEnded has not yet run is joined before it is replaced.
    if (m_worker.joinable()) m_worker.join();
    // The worker reads m_settings and m_dataFolder and polls m_cancel; if RunScriptUpdate throws,
    // the outcome stays Failed and the message goes to RunEnded.
    m_worker = std::thread([this] {
        FormUpdateObserver observer(this);
        UpdateOutcome outcome = UpdateOutcome::Failed;
        std::string settingsError;
        try {
            outcome = RunScriptUpdate(m_settings, m_dataFolder, observer, m_cancel);
        } catch (const std::exception& e) {
            settingsError = e.what();
        }
        // Queued calls posted from one thread run in order, so RunEnded comes after every log and
        // progress call the run posted.
        QMetaObject::invokeMethod(
            this, [this, outcome, settingsError] { RunEnded(outcome, settingsError); },
            Qt::QueuedConnection);
    });
}

void TRemoteUpdateForm::RunEnded(UpdateOutcome outcome, const std::string& settingsError) {
    if (m_worker.joinable()) m_worker.join();
    m_running = false;
    if (!settingsError.empty()) {
        // A setting that is no number stops the run before it connects; the dialog stays
        // busy until it is closed with Esc.
        ErrorBox::Show(this, QString::fromStdString(settingsError));
        // The wait cursor and disabled buttons stay. Only a close asked for during the run goes
        // ahead, and reject then restores the cursor.
        if (m_closeWhenDone) reject();
        return;
    }
    SetIdle(true);
    RestoreCursor();
    emit RunFinished(outcome);
    // An automatic run always closes the dialog at the end; a manual one closes only if a close
    // was asked for during it.
    if (m_autoRun || m_closeWhenDone) reject();
}

void TRemoteUpdateForm::AddLogLine(const QString& line) {
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The first line fills the document's existing empty block, and each later line gets a new
    // centred block.
    if (m_log->document()->isEmpty()) {
        cursor.setBlockFormat(centred);
    } else {
        cursor.insertBlock(centred);
    }
    cursor.insertText(line);
    // The view scrolls to the bottom so that the newest line stays visible.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void TRemoteUpdateForm::SetIdle(bool idle) {
    m_runButton->setEnabled(idle);
    m_closeButton->setEnabled(idle);
}

void TRemoteUpdateForm::RestoreCursor() {
    if (!m_busyCursor) return;
    m_busyCursor = false;
    QApplication::restoreOverrideCursor();
}

void TRemoteUpdateForm::reject() {
    // A close during a run is remembered here and carried out by RunEnded.
    if (m_running) {
        m_closeWhenDone = true;
        return;
    }
    RestoreCursor();
    QDialog::reject();
}

void TRemoteUpdateForm::closeEvent(QCloseEvent* event) {
    // The title bar's close does nothing during a run, as a greyed system Close would.
    if (m_running) {
        event->ignore();
        return;
    }
    RestoreCursor();
    QDialog::closeEvent(event);
}

void TRemoteUpdateForm::keyPressEvent(QKeyEvent* event) {
    // F1 opens the update help topic and is not passed on to the dialog.
    if (event->key() == Qt::Key_F1) {
        OpenHelpTopic(kUpdateHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ks
