/*
 * Sets the application's name, organisation, version and icon, and wraps event delivery so that a
 * std::exception thrown by any handler is shown in an error box over the active window.
 */
#include "app/scout_application.h"

#include <QIcon>

#include "app/error_box.h"

namespace ks {

ScoutApplication::ScoutApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Kestrel Scout");
    setOrganizationName("Quorvane");
    setApplicationVersion(KS_VERSION);
    setWindowIcon(QIcon(":/kestrel-scout.png"));
}

bool ScoutApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ErrorBox::Show(activeWindow(), QString::fromUtf8(error.what()));
    }
    // After a caught error, the event counts as not handled.
    return false;
}

}  // namespace ks
