// The main window's menus and shell commands: help, web pages, the about box, and the
// file commands.
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include "app/about_box.h"
#include "app/bottom_panel.h"
#include "app/engine_pane.h"
#include "app/help_pages.h"
#include "app/history_combo.h"
#include "app/history_launch.h"
#include "app/link_opener.h"
#include "app/main_window.h"
#include "app/result_table_model.h"

namespace ks {
// Adds a captioned action to the given menu and connects its trigger to a member handler of this
// window. An empty key sequence leaves the action without a shortcut. The action is returned so
// that the File menu can keep the ones whose enabled state changes later.
QAction* MainWindow::AddFileCommand(QMenu* menu, const QString& caption,
                                    const QKeySequence& shortcut, void (MainWindow::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

// The File actions stored here are the ones that UpdateResultCommands and SetBusy switch on and
// off, so this must run before either of them. The Help actions are not stored and stay enabled.
void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    m_open = AddFileCommand(file, "&Open Results...", QKeySequence(Qt::CTRL | Qt::Key_O),
                            &MainWindow::Open2Click);
    m_reopenUnsaved =
        AddFileCommand(file, "&Reopen Unsaved Results", {}, &MainWindow::ReopenUnsavedResults);
    m_save = AddFileCommand(file, "&Save Results...", QKeySequence(Qt::CTRL | Qt::Key_S),
                            &MainWindow::Save2Click);
    m_clearResults = AddFileCommand(file, "&Clear Results...", QKeySequence(Qt::CTRL | Qt::Key_C),
                                    &MainWindow::ClearResults2Click);
    m_undoClear = AddFileCommand(file, "&Undo Clear Results", QKeySequence(Qt::CTRL | Qt::Key_Z),
                                 &MainWindow::UndoClearResults);
    file->addSeparator();
    m_export = AddFileCommand(file, "E&xport...", QKeySequence(Qt::CTRL | Qt::Key_X),
                              &MainWindow::Export2Click);
    file->addSeparator();
    m_print = AddFileCommand(file, "&Print", QKeySequence(Qt::CTRL | Qt::Key_P),
                             &MainWindow::Print2Click);
    m_preview = AddFileCommand(file, "Pre&view...", QKeySequence(Qt::CTRL | Qt::Key_V),
                               &MainWindow::Preview2Click);
    m_pageSetup = AddFileCommand(file, "Pa&ge Setup...", QKeySequence(Qt::CTRL | Qt::Key_G),
                                 &MainWindow::PageSetup2Click);
    file->addSeparator();
    AddHistoryCommands(*this, *file);
    file->addSeparator();
    QAction* exit = file->addAction("E&xit");
    // Esc is the Exit shortcut. It goes through QWidget::close, so the window's own close handling
    // runs instead of the application quitting directly.
    exit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu("&Help");
    AddFileCommand(help, "&Help...", QKeySequence(Qt::Key_F1), &MainWindow::Help1Click);
    AddFileCommand(help, "&Tutorials...", {}, &MainWindow::Tutorials1Click);
    AddFileCommand(help, "&Support...", {}, &MainWindow::Support1Click);
    help->addSeparator();
    AddFileCommand(help, "&About...", {}, &MainWindow::About1Click);
}

// The six commands that need rows follow HoldsResult. Undo Clear and Reopen Unsaved depend on the
// running flag and on the recovery file, so UpdateUnsavedCommands sets them separately.
void MainWindow::UpdateResultCommands() {
    const bool holds = m_results->HoldsResult();
    for (QAction* action : {m_clearResults, m_save, m_print, m_pageSetup, m_preview, m_export})
        action->setEnabled(holds);
    UpdateUnsavedCommands();
}

// The casts give the initializer list a single element type. SetBusy(false) enables every File
// action whether or not there are results, so FinishRun calls UpdateResultCommands right after it
// to disable the ones that do not apply.
void MainWindow::SetBusy(bool busy) {
    for (QWidget* control :
         {static_cast<QWidget*>(m_enginePane->CountryFilter()),
          static_cast<QWidget*>(m_enginePane->EngineList()), static_cast<QWidget*>(m_termBox),
          static_cast<QWidget*>(m_urlBox), static_cast<QWidget*>(m_depthBox),
          static_cast<QWidget*>(m_anyMatch), static_cast<QWidget*>(m_goButton),
          static_cast<QWidget*>(m_bottom->CloseButton())})
        control->setEnabled(!busy);
    m_updateScriptsButton->setEnabled(!busy);
    for (QAction* action : {m_open, m_reopenUnsaved, m_save, m_clearResults, m_undoClear, m_export,
                            m_print, m_preview, m_pageSetup})
        action->setEnabled(!busy);
}

void MainWindow::Help1Click() { OpenHelpTopic(kMainHelpTopic); }

void MainWindow::Tutorials1Click() { OpenWebPage("TutorialsPage"); }

void MainWindow::Support1Click() { OpenWebPage("SupportPage"); }

void MainWindow::DemoClick() { OpenWebPage("DemoPage"); }

// The address is read under kWebPagesKey with the given name. When the setting is missing or
// empty, the click does nothing and shows no message.
void MainWindow::OpenWebPage(const char* settingName) {
    const std::string address = m_session->Settings().Read(kWebPagesKey, settingName);
    if (!address.empty()) LinkOpener::OpenOwn(QUrl(QString::fromStdString(address)));
}

void MainWindow::About1Click() {
    // The About box is handed the HomePage address from the same web-page settings.
    AboutBox box(QString::fromStdString(m_session->Settings().Read(kWebPagesKey, "HomePage")),
                 this);
    ShowModal(box);
}

// m_bannerAttached is false only while the modal loop runs. It is set back to true once exec
// returns, whatever the dialog's result. The About box, print preview and update form all go
// through here.
void MainWindow::ShowModal(QDialog& dialog) {
    m_bannerAttached = false;
    dialog.exec();
    m_bannerAttached = true;
}

}  // namespace ks
