// The script update as the main window offers it: "Update Scripts...", and the check for
// the catalogue while the window is built.
#include "app/engine_pane.h"
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/message_form.h"
#include "app/remote_update_form.h"
#include "update/presence_check.h"

namespace ks {

void MainWindow::JvXPButton3Click() {
    if (m_running) return;
    ShowUpdateForm(false);
}

void MainWindow::ShowUpdateForm(bool autoRun) {
    TRemoteUpdateForm form(this, m_session->Settings(), m_folders.DataFolder);
    form.SetAutoRun(autoRun);
    ShowModal(form);
    if (!m_catalogue) return;  // before the first show: it opens the catalogue itself
    // An open connection would go on reading the replaced file; the list comes from the
    // new one.
    m_catalogue = nullptr;
    m_session->CloseCatalogue();
    try {
        m_catalogue = &m_session->OpenCatalogue();
        FillEngineList();
        UpdateEngineSelection();
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

void MainWindow::CheckScripts() {
    // The installer's part comes first; when even that fails, the update is the way out.
    // A catalogue file given to the session from outside is used as it is.
    std::filesystem::path catalogue =
        std::filesystem::path(m_folders.DataFolder) / kCatalogueFileName;
    try {
        catalogue = m_session->CatalogueFile();
    } catch (const std::exception&) {
    }
    if (catalogue != std::filesystem::path(m_folders.DataFolder) / kCatalogueFileName) return;

    PresenceCheckSteps steps;
    steps.showMessage = [this](int mode, const std::string& caption, const std::string& text) {
        return ShowMessageForm(this, mode, QString::fromStdString(caption),
                               QString::fromStdString(text), true, QString(),
                               m_session->Settings());
    };
    steps.runUnattendedUpdate = [this] { ShowUpdateForm(true); };
    steps.terminate = [this] { m_terminateRequested = true; };
    CheckScriptPresence(m_folders.DataFolder,
                        m_session->Settings().Read(kWebPagesKey, "SupportEmail"), steps);
}

}  // namespace ks
