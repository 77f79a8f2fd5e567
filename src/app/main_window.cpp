#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusTipEvent>

#include "app/bottom_panel.h"
#include "app/engine_pane.h"
#include "app/error_box.h"
#include "app/form_ini.h"
#include "app/history_combo.h"
#include "app/result_table_model.h"
#include "app/result_view.h"
#include "app/run_report_queue.h"
#include "scripts/go_rule.h"

namespace ks {
namespace {

const QSize kDesignSize(694, 514);

}  // namespace

MainWindow::MainWindow(SessionFiles files, QWidget* parent)
    : QMainWindow(parent), m_session(std::make_unique<RunSession>(std::move(files))) {
    setObjectName("TKestrelScoutForm");
    setWindowTitle("Quorvane Kestrel Scout");
    m_results = new ResultTableModel(this);
    m_reports = new RunReportQueue(this);
    BuildLayout();
    BuildMenus();
    m_folders = m_session->Folders();
    RestorePlacement();
    UpdateUnsavedCommands();
    qApp->installEventFilter(this);
    CheckScripts();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    if (m_worker.joinable()) {
        m_session->Abort();
        m_worker.join();
    }
}

std::filesystem::path MainWindow::FormIniFile() const {
    return std::filesystem::path(m_folders.ExeFolder) / "FORM.INI";
}

void MainWindow::RestorePlacement() {
    // Read from the application folder, where it is written: a Linux program's working
    // folder is not its own, so the file there would never be the one saved.
    const FormIni::Placement placement =
        FormIni(FormIniFile()).WindowPlacement(QRect(QPoint(0, 0), kDesignSize));
    QRect normal = placement.normal;
    if (QScreen* screen = QApplication::primaryScreen())
        normal = ClampToScreen(normal, screen->availableGeometry());
    resize(normal.size());
    m_restoreMaximized = placement.maximized;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (m_restoreMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    m_termBox->setFocus();
    try {
        FormShow();
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

void MainWindow::FormShow() {
    m_catalogue = &m_session->OpenCatalogue();
    m_enginePane->FillCountries(*m_catalogue);
    FillEngineList();
    FormIni ini(FormIniFile());
    m_termBox->SetHistory(ini.History("ZephrST"));
    m_urlBox->SetHistory(ini.History("ZephrURL"));
    m_grid->SetColumnWidths(ini.ColumnWidths(ResultGrid::kDefaultColumnWidth));
    m_inputStateLoaded = true;
    UpdateEngineSelection();
    UpdateResultCommands();
}

void MainWindow::FillEngineList() {
    if (m_catalogue) m_enginePane->FillEngineList(*m_catalogue);
}

void MainWindow::UpdateEngineSelection() {
    const bool focused = m_enginePane->HasFocusedEngine();
    m_goButton->setEnabled(MayGo({m_running, focused, m_termBox->currentText().toStdString(),
                                  m_urlBox->currentText().toStdString(), m_depthBox->value(),
                                  static_cast<size_t>(m_enginePane->SelectedEngines().size())}));
    if (!focused || !m_catalogue) return;
    m_catalogue->Locate(m_enginePane->FocusedEngine().toStdString());
    const EngineRecord record = m_catalogue->CurrentRecord();
    m_notes->setPlainText(EngineNotes(*m_catalogue, record));
    m_enginePane->ShowEngineLink(QString::fromStdString(record.script.HomePage),
                                 QString::fromStdString(record.script.Name));
}

void MainWindow::SavePersistentState() {
    FormIni ini(FormIniFile());
    // After a start that failed before they were read, the boxes and the grid hold nothing
    // of the user's: writing them would wipe what the last good run kept.
    if (m_inputStateLoaded) {
        ini.SetHistory("ZephrST", m_termBox->History());
        ini.SetHistory("ZephrURL", m_urlBox->History());
        ini.SetColumnWidths(m_grid->ColumnWidths());
    }
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    ini.SetWindowPlacement({normal, isMaximized()});
    ini.Save();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_worker.joinable()) {
        // The run would outlive the catalogue and the window: end the transfer in flight
        // now and wait for the worker before anything closes.
        m_session->Abort();
        m_worker.join();
        // What the run found before the end still shows; the end itself comes last.
        m_reports->Drain();
    }
    m_termBox->SetDropsAccepted(false);
    m_urlBox->SetDropsAccepted(false);
    KeepUnsavedResults();
    try {
        SavePersistentState();
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
    m_catalogue = nullptr;
    m_session->CloseCatalogue();
    try {
        m_session->Settings().Write(kFileLocationsKey, "KSExportFolder", m_folders.KSExportFolder);
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
    event->accept();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        if (m_bannerAttached) m_bottom->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // While a drop-down list or a menu is open, its keys are its own. Under a window manager
    // the pop-up never holds the keyboard focus: the key comes to this window, whose
    // shortcuts are tried first, so Esc meant for the list would run Exit and end the
    // program. Claiming the key here sends it on to the pop-up instead.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        event->accept();
        return true;
    }
    // Ctrl+Z right after Clear Results means the results, not the text of the focused box.
    if (event->type() == QEvent::ShortcutOverride && m_undoClear->isEnabled() &&
        static_cast<QKeyEvent*>(event)->keyCombination() == m_undoClear->shortcut()[0]) {
        event->ignore();
        return true;
    }
    // Keys typed anywhere in this window pass here before they reach their control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        FormKeyPress(*static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::FormKeyPress(const QKeyEvent& key) {
    // Enter runs a search while Go may be pressed; the key still reaches its control.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && m_goButton->isEnabled())
        JvXPButton1Click();
}

}  // namespace ks
